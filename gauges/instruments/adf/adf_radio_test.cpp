/*
 * Checks the ADF gauge in two ways: the static records are compared field by field with literal
 * values, and the header's routines are run against recording services that log the host calls.
 * The last test feeds BCD words through the lookup hook, reads the drums back through their
 * callbacks and then compares the whole call log in order. The gauge's records and drum state are
 * globals shared by the tests.
 */
#include "gauges/instruments/adf/adf_radio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gauges/framework/recording_services.h"

namespace merrow::adf {
namespace {

using gauge::Arg;
using gauge::MouseCursor;
using gauge::MouseRectType;
using gauge::ServiceCall;
using ::testing::ElementsAre;

TEST(AdfRadio, ExportsOneGaugeWithAFaceAndFiveDrums) {
  ASSERT_EQ(gauge::Linkage.gauges[0], &adfHeader);
  EXPECT_EQ(gauge::Linkage.gauges[1], nullptr);
  EXPECT_EQ(gauge::Linkage.moduleId, 0x13u);
  EXPECT_STREQ(adfHeader.name, "Zedra_adf");
  EXPECT_EQ(adfHeader.sizeXmm, 83u);
  EXPECT_EQ(adfHeader.version, 0x262u);
  ASSERT_EQ(adfHeader.elementList[0], &face.header);
  EXPECT_EQ(adfHeader.elementList[1], nullptr) << "{root, NULL}";

  EXPECT_EQ(face.header.kind, gauge::ElementKind::kStatic);
  EXPECT_EQ(face.header.resourceId, 1000);
  EXPECT_EQ(face.header.imageFlags, 0x4001u);
  // Written out again here rather than taken from the module, so that a moved drum fails the test.
  const int xs[kDrumCount] = {1, 31, 61, 91, 131};
  for (std::size_t i = 0; i < kDrumCount; ++i) {
    const gauge::MovingImageElement& drum = drumElements[i];
    ASSERT_EQ(face.header.nextElements[i], &drum.header) << i;
    EXPECT_EQ(drum.header.kind, gauge::ElementKind::kMovingImage) << i;
    EXPECT_EQ(drum.header.resourceId, 2010) << i;
    EXPECT_EQ(drum.header.gaugeHeader, &adfHeader) << i;
    EXPECT_EQ(drum.header.imageFlags, 0x4003u) << i;
    EXPECT_EQ(drum.header.position.x, xs[i]) << i;
    EXPECT_EQ(drum.header.position.y, 5) << i;
    // Neither axis names a variable of its own: the drum's position comes from the callbacks, fed
    // by the module's own lookups.
    EXPECT_EQ(drum.sourceVarX.id, gauge::kNoVariable) << i;
    EXPECT_EQ(drum.sourceVarY.id, gauge::kNoVariable) << i;
    EXPECT_EQ(drum.callbackX, drumElements[0].callbackX) << "one horizontal callback";
    ASSERT_NE(drum.callbackX, nullptr);
    EXPECT_EQ(drum.callbackX(nullptr), 1.0);
    EXPECT_EQ(drum.minX, 0.0);
    EXPECT_EQ(drum.maxX, 0.0);
    EXPECT_EQ(drum.minY, 0.0);
    // The range ends at 10, not 9, because a drum rolling forward from 9 to 0 heads for the second
    // 0 at position 10.
    EXPECT_EQ(drum.maxY, 10.0);
    // Only drum 0 carries a failure list; for the other four the pointer must be null.
    EXPECT_EQ(drum.header.failures == nullptr, i != 0) << i;
  }
  EXPECT_EQ(face.header.nextElements[kDrumCount], nullptr);

  const gauge::FailureRecord* failures = drumElements[0].header.failures;
  EXPECT_EQ(failures[0].key, gauge::FailureKey::kElectrical);
  EXPECT_EQ(failures[0].action, gauge::FailureAction::kDoNotDraw);
  EXPECT_EQ(failures[1].key, gauge::FailureKey::kAdf);
  EXPECT_EQ(failures[1].action, gauge::FailureAction::kNone);
  EXPECT_EQ(failures[2].key, gauge::FailureKey::kEnd);
}

TEST(AdfRadio, SixAreasInThreePairsStepTheFrequencyWhileHeld) {
  EXPECT_EQ(keyAreas[0].type, MouseRectType::kParent);
  EXPECT_EQ(keyAreas[0].helpId, 0xa424u);
  EXPECT_EQ(keyAreas[0].box.width, 0);
  // Expected areas in the order of the module's table, where the up area of a pair comes before
  // its down area although it lies to the right.
  const struct {
    gauge::PixelBox box;
    MouseCursor cursor;
    std::uint32_t event;
  } areas[kKeyAreaCount] = {
      {{26, 0, 24, 46}, MouseCursor::kUpArrow, 0x10070},
      {{0, 0, 24, 46}, MouseCursor::kDownArrow, 0x10082},
      {{82, 0, 24, 46}, MouseCursor::kUpArrow, 0x10071},
      {{55, 0, 24, 46}, MouseCursor::kDownArrow, 0x10083},
      {{138, 0, 24, 46}, MouseCursor::kUpArrow, 0x10072},
      {{110, 0, 24, 46}, MouseCursor::kDownArrow, 0x10084},
  };
  for (std::size_t i = 0; i < kKeyAreaCount; ++i) {
    // Record 0 is the outer area, so key area i is found at i + 1.
    const gauge::MOUSERECT& area = keyAreas[i + 1];
    EXPECT_EQ(area.type, MouseRectType::kChild) << i;
    EXPECT_EQ(area.box.x, areas[i].box.x) << i;
    EXPECT_EQ(area.box.y, areas[i].box.y) << i;
    EXPECT_EQ(area.box.width, areas[i].box.width) << i;
    EXPECT_EQ(area.box.height, areas[i].box.height) << i;
    EXPECT_EQ(area.cursor, areas[i].cursor) << i;
    EXPECT_EQ(area.eventId, areas[i].event) << i;
    // The left click and repeat flags combined, given as a number so that a change to either
    // constant shows up here.
    EXPECT_EQ(area.mouseFlags, 0x20200000u) << i;
    EXPECT_EQ(area.helpId, 0u) << i;
    // With no function set, an area acts through its event id alone.
    EXPECT_EQ(area.function, nullptr) << i;
  }
  EXPECT_EQ(keyAreas[kKeyAreaCount + 1].type, MouseRectType::kEndOfParent);
  EXPECT_EQ(keyAreas[kKeyAreaCount + 2].type, MouseRectType::kEndOfList);
}

TEST(AdfRadio, RoutinesFollowTheHostContractAndRollTheDrums) {
  gauge::RecordingServices services;
  std::uint64_t hundredsToUnits = 0x345;
  std::uint64_t thousandsAndTenths = 0x102;
  // The words are captured by reference, so assigning to them later changes what the next lookup
  // delivers. Any id other than 0x10 receives the thousands and tenths word.
  services.onLookupVar = [&](gauge::MODULE_VAR* var) {
    var->value.raw = var->id == 0x10 ? hundredsToUnits : thousandsAndTenths;
  };
  services.rootImageSize = {162, 47};
  const std::uintptr_t root = Arg(&face.header);
  // An arbitrary handle; the test only checks that install passes the same value on.
  const auto resources = reinterpret_cast<gauge::ResourceModule>(0x4000);

  adfHeader.query();
  adfHeader.install(resources);
  adfHeader.initialize();
  adfHeader.update();
  // The drums jump straight to their targets only while they hold kNotYetShown. Since adfDrums is
  // global, this has to be the first update made on it in the process.
  EXPECT_EQ(adfDrums.display, (DrumValues{1, 3, 4, 5, 2})) << "1345.2 at once";
  for (std::size_t i = 0; i < kDrumCount; ++i) {
    EXPECT_EQ(drumElements[i].callbackY(nullptr), adfDrums.display[i]) << i;
  }
  hundredsToUnits = 0x346;
  adfHeader.update();
  // Only the units digit changed, from 5 to 6. The distance of 1 is above the settling limit of
  // 0.1, so the drum moves one step of 0.33 instead of jumping.
  EXPECT_NEAR(drumElements[3].callbackY(nullptr), 5.33, 1e-9);
  adfHeader.kill();

  // Both lookups come before the element update, so that the drum callbacks deliver values from
  // the current words.
  const ServiceCall update[] = {{"lookup_var", {Arg(&hundredsToUnitsVar), 0x10}},
                                {"lookup_var", {Arg(&thousandsAndTenthsVar), 0x12}},
                                {"element_list_update", {root}}};
  // ElementsAre demands exactly these calls in this order. The variables are initialized after the
  // mouse list is registered, and at the end the mouse list is unregistered before the elements
  // are killed. The update group appears twice for the two updates; the direct callback reads in
  // between add no entry.
  EXPECT_THAT(
      services.Calls(),
      ElementsAre(ServiceCall{"element_list_query", {root}},
                  ServiceCall{"element_list_install", {root, Arg(resources)}},
                  ServiceCall{"mouse_list_install", {Arg(keyAreas), Arg(&adfHeader), 162, 47}},
                  ServiceCall{"mouse_list_register", {Arg(keyAreas), Arg(&adfHeader)}},
                  ServiceCall{"initialize_var", {Arg(&hundredsToUnitsVar), 0x10}},
                  ServiceCall{"initialize_var", {Arg(&thousandsAndTenthsVar), 0x12}},
                  ServiceCall{"element_list_initialize", {root}}, update[0], update[1], update[2],
                  update[0], update[1], update[2],
                  ServiceCall{"mouse_list_unregister", {Arg(keyAreas), Arg(&adfHeader)}},
                  ServiceCall{"element_list_kill", {root}}));
}

}  // namespace
}  // namespace merrow::adf
