/*
 * Checks the standard routines by recording the service calls they make and comparing names,
 * arguments and order. The fixture holds one root element and two gauges over it, one with a mouse
 * list and one without. The last two tests stand outside the fixture, because they look at
 * ImportTable and at calls made while no host table is in place.
 */
#include "gauges/framework/gauge_glue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gauges/framework/recording_services.h"

namespace merrow::gauge {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GaugeGlue : public ::testing::Test {
 protected:
  // The size comes back as the last two arguments of mouse_list_install and in mousePixelSize,
  // which shows that it was read from the root's loaded image.
  GaugeGlue() { services.rootImageSize = {302, 280}; }

  StaticElement root{.header = {.kind = ElementKind::kStatic, .resourceId = 1000}};
  // The smallest list with an area: one parent opened and closed, then the end mark.
  MOUSERECT rects[3] = {{.type = MouseRectType::kParent},
                        {.type = MouseRectType::kEndOfParent},
                        {.type = MouseRectType::kEndOfList}};
  GaugeHeader header{.name = "test"};
  StandardGauge withMouse{&root, rects, &header};
  StandardGauge withoutMouse{&root, nullptr, &header};
  ResourceModule resources = reinterpret_cast<ResourceModule>(0x1234);
  RecordingServices services;
};

TEST_F(GaugeGlue, RoutinesCallTheirServiceOnTheRoot) {
  StandardQuery(withoutMouse);
  StandardInitialize(withoutMouse);
  StandardUpdate(withoutMouse);
  StandardGenerate(withoutMouse, 0);
  StandardGenerate(withoutMouse, 7);
  StandardDraw(withoutMouse);
  const std::uintptr_t r = Arg(&root.header);
  EXPECT_THAT(services.Calls(), ElementsAre(ServiceCall{"element_list_query", {r}},
                                            ServiceCall{"element_list_initialize", {r}},
                                            ServiceCall{"element_list_update", {r}},
                                            ServiceCall{"element_list_generate", {r, 0}},
                                            ServiceCall{"element_list_generate", {r, 7}},
                                            ServiceCall{"element_list_plot", {r}}));
}

// The order matters: the image size exists only after element_list_install, and the mouse list is
// unregistered before the elements are killed.
TEST_F(GaugeGlue, InstallAndKillWithMouseAreas) {
  StandardInstall(withMouse, resources);
  StandardKill(withMouse);
  const std::uintptr_t r = Arg(&root.header);
  EXPECT_THAT(services.Calls(),
              ElementsAre(ServiceCall{"element_list_install", {r, Arg(resources)}},
                          ServiceCall{"mouse_list_install", {Arg(rects), Arg(&header), 302, 280}},
                          ServiceCall{"mouse_list_register", {Arg(rects), Arg(&header)}},
                          ServiceCall{"mouse_list_unregister", {Arg(rects), Arg(&header)}},
                          ServiceCall{"element_list_kill", {r}}));
  EXPECT_EQ(withMouse.mousePixelSize.y, 280);
}

TEST_F(GaugeGlue, WithoutMouseAreasInstallAndKillTouchOnlyTheElements) {
  StandardInstall(withoutMouse, resources);
  StandardKill(withoutMouse);
  EXPECT_THAT(services.Names(), ElementsAre("element_list_install", "element_list_kill"));
}

// The first kill finds mouseRegistered false and kills only the elements. Install sets the flag,
// the second kill unregisters and clears it, and the third again kills only the elements.
TEST_F(GaugeGlue, KillUnregistersOnlyWhatInstallRegistered) {
  StandardKill(withMouse);
  StandardInstall(withMouse, resources);
  StandardKill(withMouse);
  StandardKill(withMouse);
  EXPECT_THAT(services.Names(),
              ElementsAre("element_list_kill", "element_list_install", "mouse_list_install",
                          "mouse_list_register", "mouse_list_unregister", "element_list_kill",
                          "element_list_kill"));
}

TEST_F(GaugeGlue, OtherServicesPassTheirArguments) {
  MODULE_VAR var{.id = 0x17};
  // Plays the host's part of a lookup by writing into the module's own variable, where VarBcd then
  // finds 0x2345.
  services.onLookupVar = [](MODULE_VAR* v) { v->value.raw = 0x2345; };
  initialize_var(&var);
  lookup_var(&var);
  trigger_key_event(0x1011c, 16267);
  EXPECT_THAT(services.Calls(), ElementsAre(ServiceCall{"initialize_var", {Arg(&var), 0x17}},
                                            ServiceCall{"lookup_var", {Arg(&var), 0x17}},
                                            ServiceCall{"trigger_key_event", {0x1011c, 16267}}));
  EXPECT_EQ(VarBcd(var), 0x2345u);
}

TEST(GaugeServices, WithoutAHostTableCallsDoNothing) {
  ASSERT_EQ(ImportTable.panels.services, nullptr);
  StaticElement root;
  MODULE_VAR var{.id = 0x0f};
  element_list_install(&root.header, nullptr);
  lookup_var(&var);
  trigger_key_event(1, 2);
  EXPECT_EQ(var.value.number, 0.0);

  // The second way to do nothing: a table is present, but the slot for the service is null.
  PanelServices empty;  // every slot null
  ImportTable.panels.services = &empty;
  element_list_update(&root.header);
  lookup_var(&var);
  // Cleared before the recorder is made, and so that the global table does not keep a pointer to
  // the local variable.
  ImportTable.panels.services = nullptr;
  RecordingServices services;
  EXPECT_THAT(services.Calls(), IsEmpty());
}

TEST(GaugeContract, ExportsStartAsTheHostExpects) {
  // HostServices compares this id with kPanelsImportId and gives null on a mismatch, so another
  // value would silence the service calls.
  EXPECT_EQ(ImportTable.panels.id, 0x0Fu);
  EXPECT_EQ(ImportTable.end.id, 0u);
  EXPECT_EQ(ImportTable.end.services, nullptr);
  EXPECT_EQ(GaugeHeader{}.version, 0x262u);
}

}  // namespace
}  // namespace merrow::gauge
