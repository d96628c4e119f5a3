/*
 * Plays the host's part towards the gauge module: installs it, clicks its areas, calls the
 * readout's callback and kills it, while RecordingServices notes the service calls that result.
 * The records under test are the module's globals and outlast each test, so the tests that install
 * start with Reload and end with a kill. Exact call lists show not only what the module asks of
 * the host but also what it must leave out.
 */
#include "gauges/fuel/tankwise.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gauges/framework/recording_services.h"
#include "gauges/fuel/readout.h"

namespace merrow::tankwise {
namespace {

using gauge::Arg;
using gauge::ServiceCall;
using ::testing::ElementsAre;

// The module's records live as long as the test program; each test starts from a fresh load.
void Reload() {
  // A fresh state has its initialisation pending, so the next install initialises again. Module
  // variable values and the readout's text and colour are not reset.
  fuelGaugeState = FuelGaugeState{};
  for (gauge::IconElement* lamp : {&lowFuelLamp, &transferLamp, &pageLamps[0], &pageLamps[1],
                                   &pageLamps[2], &pageLamps[3], &pageLamps[4]}) {
    // Value and hidden flag are reset together, as ShowLampStates keeps them in step.
    lamp->sourceVar.value.number = kLampDark;
    lamp->header.imageFlags |= gauge::kImageHidden;
  }
}

// In the order of pageLamps: 0 is lit and -1 dark, so {0, -1, -1, -1, -1} means only the first
// page lamp is on.
std::vector<double> PageLampValues() {
  std::vector<double> values;
  for (const gauge::IconElement& lamp : pageLamps) values.push_back(lamp.sourceVar.value.number);
  return values;
}

TEST(TankwiseTest, ExportsOneGaugeWithItsElementTree) {
  const gauge::GaugeLinkage& linkage = gauge::Linkage;
  EXPECT_EQ(linkage.moduleId, 0x13u);
  EXPECT_NE(linkage.moduleInit, nullptr);
  EXPECT_NE(linkage.moduleDeinit, nullptr);
  ASSERT_EQ(linkage.gauges[0], &tankwiseHeader);
  EXPECT_EQ(linkage.gauges[1], nullptr);
  EXPECT_EQ(tankwiseHeader.version, 0x262u);
  EXPECT_STREQ(tankwiseHeader.name, "Vk.Tankwise");
  EXPECT_EQ(tankwiseHeader.sizeXmm, 40u);
  ASSERT_EQ(tankwiseHeader.elementList[0], &background.header);
  EXPECT_EQ(tankwiseHeader.elementList[1], nullptr) << "{root, NULL}";

  EXPECT_EQ(background.header.kind, gauge::ElementKind::kStatic);
  EXPECT_EQ(background.header.resourceId, 1000);
  EXPECT_EQ(background.header.imageFlags, 0x1u);
  EXPECT_EQ(background.header.failures, nullptr);
  const gauge::ElementHeader* const children[] = {
      &readoutText.header,  &lowFuelLamp.header,  &transferLamp.header,
      &pageLamps[0].header, &pageLamps[1].header, &pageLamps[2].header,
      &pageLamps[3].header, &pageLamps[4].header, nullptr};
  // Nine entries are compared, so the closing null is checked as well.
  for (std::size_t i = 0; i < std::size(children); ++i) {
    EXPECT_EQ(background.header.nextElements[i], children[i]) << i;
  }

  const gauge::StringElement& text = readoutText;
  EXPECT_EQ(text.header.kind, gauge::ElementKind::kString);
  EXPECT_EQ(text.header.resourceId, -1);
  EXPECT_EQ(text.header.position.x, 56);
  EXPECT_EQ(text.header.position.y, 90);
  EXPECT_EQ(text.header.imageFlags, 0x6u);
  EXPECT_EQ(text.size.x, 194);
  EXPECT_EQ(text.size.y, 68);
  EXPECT_EQ(text.maxChars, 9);
  // The order of these ids matters, not just their presence: the callback hands the three values
  // to the readout by position.
  EXPECT_EQ(text.sourceVars[0].id, 0x130u);
  EXPECT_EQ(text.sourceVars[1].id, 0x12Fu);
  EXPECT_EQ(text.sourceVars[2].id, 0x131u);
  EXPECT_NE(text.callback, nullptr);
  EXPECT_EQ(text.foregroundColour, 0xFFFFFFu);
  EXPECT_EQ(text.backgroundColour, 0x000000u);
  EXPECT_EQ(text.highlightColour, 0x5C5C5Cu);
  EXPECT_STREQ(text.fontName, "Courier New");
  EXPECT_EQ(text.fontWeight, 400);
  EXPECT_EQ(text.charSet, 1u);
  EXPECT_EQ(text.textFlags, 0x25u);
  ASSERT_NE(text.header.failures, nullptr);
  EXPECT_EQ(text.header.failures[0].key, gauge::FailureKey::kElectrical);
  EXPECT_EQ(text.header.failures[0].action, gauge::FailureAction::kDoNotDraw);
  EXPECT_EQ(text.header.failures[1].key, gauge::FailureKey::kFuelIndicators);
  EXPECT_EQ(text.header.failures[1].action, gauge::FailureAction::kDoNotDraw);
  // An empty record carries this key and so closes the list.
  EXPECT_EQ(text.header.failures[2].key, gauge::FailureKey::kEnd);

  // Where each lamp stands and which bitmaps it names: the gauge property test checks each
  // lamp's pictures against its socket in the face.
  for (const gauge::IconElement* lamp : {&lowFuelLamp, &transferLamp, &pageLamps[0], &pageLamps[1],
                                         &pageLamps[2], &pageLamps[3], &pageLamps[4]}) {
    // The x positions differ from lamp to lamp, so a failure message tells which one it concerns.
    SCOPED_TRACE(lamp->header.position.x);
    EXPECT_EQ(lamp->header.kind, gauge::ElementKind::kIcon);
    // The hidden bit is masked out because it follows the lamp's value, which other tests change.
    EXPECT_EQ(lamp->header.imageFlags & ~gauge::kImageHidden, 0x6u);
    EXPECT_EQ(lamp->header.gaugeHeader, &tankwiseHeader);
    EXPECT_EQ(lamp->header.failures, nullptr);
    EXPECT_EQ(lamp->header.nextElements, nullptr);
    EXPECT_EQ(lamp->iconCount, 1);
    EXPECT_EQ(lamp->sourceVar.id, gauge::kNoVariable);
    EXPECT_EQ(lamp->callback, nullptr);
  }
}

TEST(TankwiseTest, EachVariableHasItsOwnModuleVariable) {
  // One token for each of the 21 records in the module's table.
  const std::uint32_t tokens[] = {0x01,  0x02,  0x3C,  0x40,  0x49,  0x56,  0x89,
                                  0xAC,  0xCF,  0xF2,  0x10B, 0x122, 0x124, 0x126,
                                  0x12A, 0x12C, 0x132, 0x14F, 0x155, 0x157, 0x158};
  std::vector<const gauge::MODULE_VAR*> seen;
  for (const std::uint32_t token : tokens) {
    const gauge::MODULE_VAR* var = ModuleVariable(token);
    ASSERT_NE(var, nullptr) << token;
    EXPECT_EQ(var->id, token);
    // Two tokens sharing a record would let one value overwrite the other.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), var), 0) << token;
    seen.push_back(var);
  }
  EXPECT_EQ(ModuleVariable(0x12F), nullptr) << "the fuel quantities are the readout's own";
}

// Where the areas lie is checked against the buttons drawn in the face (drawn_buttons_test).
TEST(TankwiseTest, ClickAreasAreOneParentOfEightHandAreas) {
  const gauge::MOUSERECT& parent = clickAreas[0];
  EXPECT_EQ(parent.type, gauge::MouseRectType::kParent);
  EXPECT_EQ(parent.box.width, 0);
  EXPECT_EQ(parent.box.height, 0);
  EXPECT_EQ(parent.cursor, gauge::MouseCursor::kNone);
  // Index 0 is the parent, so the children are 1 to 8 and the end marks 9 and 10.
  for (std::size_t i = 1; i <= kClickAreaCount; ++i) {
    SCOPED_TRACE(i);
    const gauge::MOUSERECT& child = clickAreas[i];
    EXPECT_EQ(child.type, gauge::MouseRectType::kChild);
    EXPECT_EQ(child.cursor, gauge::MouseCursor::kHand);
    EXPECT_EQ(child.mouseFlags, 0x20000000u);
    EXPECT_EQ(child.eventId, 0u);
  }
  EXPECT_EQ(clickAreas[9].type, gauge::MouseRectType::kEndOfParent);
  EXPECT_EQ(clickAreas[9].cursor, gauge::MouseCursor::kNone);
  EXPECT_EQ(clickAreas[10].type, gauge::MouseRectType::kEndOfList);
}

TEST(TankwiseTest, OnlyTheFirstInstallInitialisesTheGauge) {
  Reload();
  gauge::RecordingServices services;
  // Acts for the host: it gives two variables a value and leaves the others as they stand.
  services.onInitializeVar = [](gauge::MODULE_VAR* var) {
    if (var->id == 0x10B) var->value.number = 2;
    if (var->id == 0x124) var->value.number = 300;
  };
  services.rootImageSize = {302, 302};
  const std::uintptr_t root = Arg(&background.header);
  const auto resources = reinterpret_cast<gauge::ResourceModule>(0x4000);

  tankwiseHeader.query();
  tankwiseHeader.install(resources);
  const std::vector<std::string> names = services.Names();
  ASSERT_GE(names.size(), 4u);
  // Only the first four calls are compared here; the initialisation's own calls follow them and
  // are counted below.
  EXPECT_THAT(std::vector<std::string>(names.begin(), names.begin() + 4),
              ElementsAre("element_list_query", "element_list_install", "mouse_list_install",
                          "mouse_list_register"));
  EXPECT_EQ(std::count(names.begin(), names.end(), "initialize_var"), 21);  // each variable once
  EXPECT_EQ(services.Calls()[2].args[0], Arg(clickAreas));
  EXPECT_EQ(services.Calls()[2].args[1], Arg(&tankwiseHeader));
  EXPECT_FALSE(fuelGaugeState.initialisationPending);
  EXPECT_FALSE(fuelGaugeState.linkAvailable);
  EXPECT_TRUE(fuelGaugeState.hasMainTanks);
  EXPECT_EQ(PageLampValues(), (std::vector<double>{0, -1, -1, -1, -1}));

  // A second install, as after the host killed the gauge: no initialisation again.
  tankwiseHeader.kill();
  // The record is emptied so that the exact list below covers the second install alone; an
  // initialize_var in it would fail the test.
  services.Clear();
  tankwiseHeader.install(resources);
  EXPECT_THAT(services.Names(),
              ElementsAre("element_list_install", "mouse_list_install", "mouse_list_register"));
  tankwiseHeader.initialize();
  tankwiseHeader.update();
  tankwiseHeader.generate(3);
  tankwiseHeader.draw();
  // Drops the calls of the four steps above, leaving only what the kill does: the mouse list goes
  // first, then the elements.
  services.Clear();
  tankwiseHeader.kill();
  EXPECT_THAT(services.Calls(), ElementsAre(ServiceCall{"mouse_list_unregister",
                                                        {Arg(clickAreas), Arg(&tankwiseHeader)}},
                                            ServiceCall{"element_list_kill", {root}}));
}

TEST(TankwiseTest, PageButtonsMoveTheLampAndGenerateTheGaugeAtOnce) {
  Reload();
  gauge::RecordingServices services;
  tankwiseHeader.install(nullptr);
  const std::uintptr_t root = Arg(&background.header);
  // Each row gives the index in clickAreas, the page expected after the click and the lamp values.
  // The rows build on one another: the second click on area 5 goes from page 8 to 10 under the
  // same lamp, and the last row returns to page 0.
  const struct {
    std::size_t area;
    std::int32_t page;
    std::vector<double> lamps;
  } clicks[] = {{5, 8, {-1, -1, -1, -1, 0}}, {5, 10, {-1, -1, -1, -1, 0}},
                {2, 2, {-1, 0, -1, -1, -1}}, {3, 4, {-1, -1, 0, -1, -1}},
                {4, 6, {-1, -1, -1, 0, -1}}, {1, 0, {0, -1, -1, -1, -1}}};
  for (const auto& click : clicks) {
    // Cleared before each click, so the single generate found below, with phase 0, belongs to this
    // click.
    services.Clear();
    gauge::PixelPoint point{3, 4};
    EXPECT_EQ(clickAreas[click.area].function(&point, gauge::kMouseLeftClick), 1);
    EXPECT_EQ(fuelGaugeState.page, click.page);
    EXPECT_EQ(PageLampValues(), click.lamps) << click.page;
    EXPECT_THAT(services.Calls(), ElementsAre(ServiceCall{"element_list_generate", {root, 0}}));
  }

  // The reset clears the reference without a generate; without a simulator window the transfer
  // switches do nothing.
  fuelGaugeState.referenceFuel = 300;
  services.Clear();
  gauge::PixelPoint point{0, 0};
  EXPECT_EQ(clickAreas[7].function(&point, gauge::kMouseLeftClick), 1);
  EXPECT_EQ(fuelGaugeState.referenceFuel, 0);
  // Areas 6 and 8 are the left and right transfer switches; they return 1 even when they do
  // nothing.
  EXPECT_EQ(clickAreas[6].function(&point, gauge::kMouseLeftClick), 1);
  EXPECT_EQ(clickAreas[8].function(&point, gauge::kMouseLeftClick), 1);
  EXPECT_TRUE(services.Calls().empty());
  EXPECT_FALSE(fuelGaugeState.transferLeft || fuelGaugeState.transferRight);
  EXPECT_EQ(transferLamp.sourceVar.value.number, kLampDark);
  tankwiseHeader.kill();
}

TEST(TankwiseTest, TheReadoutCallbackWritesTheElementFromItsSourceVariables) {
  Reload();
  gauge::RecordingServices services;
  services.onInitializeVar = [](gauge::MODULE_VAR* var) {
    if (var->id == 0x10B) var->value.number = 1;
    if (var->id == 0x122) var->value.number = 1000;
  };
  // The callback looks variables up again, so the lookup has to give the same values as the
  // initialisation did.
  services.onLookupVar = [](gauge::MODULE_VAR* var) {
    if (var->id == 0x10B) var->value.number = 1;
    if (var->id == 0x122) var->value.number = 1000;
    if (var->id == 0x89) var->value.number = 12.5;
  };
  tankwiseHeader.install(nullptr);
  // Set directly instead of by a click, which would also move the lamp and generate.
  fuelGaugeState.page = 2;
  // 10.25 + 20.5 + 0.5 = 31.25, shown as 31 in a text of nine characters, the readout's full
  // length.
  readoutText.sourceVars[0].value.number = 10.25;
  readoutText.sourceVars[1].value.number = 20.5;
  readoutText.sourceVars[2].value.number = 0.5;
  // Starts from a colour that is not the expected red, so the check below proves the callback
  // wrote it.
  readoutText.foregroundColour = 0;
  services.Clear();
  EXPECT_EQ(readoutText.callback(10.25), 10.25);
  EXPECT_STREQ(readoutText.text, "   31 Gal");
  EXPECT_EQ(readoutText.foregroundColour, kRed);  // 31 of 1000 gallons
  EXPECT_EQ(lowFuelLamp.sourceVar.value.number, kLampLit);
  // The callback runs ShowLampStates after the update, so the flag has followed the value.
  EXPECT_EQ(lowFuelLamp.header.imageFlags & gauge::kImageHidden, 0u);
  const std::vector<std::string> names = services.Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "lookup_var"),
            6);  // flow, tick, Mach, temperature, wind, units
  tankwiseHeader.kill();
}

}  // namespace
}  // namespace merrow::tankwise
