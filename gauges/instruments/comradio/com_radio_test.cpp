/*
 * Checks the COM radio module from outside, through its exported records and the routine pointers
 * in its header. Two tests compare the element tree and the mouse list with literal numbers, so a
 * constant changed by mistake in the module fails here. The third puts a RecordingServices in
 * place of the host, runs the routines from query to kill and compares the recorded calls as one
 * ordered list. The drum positions live in the module's global comDrums, not in the test, so they
 * carry over from one update to the next.
 */
#include "gauges/instruments/comradio/com_radio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gauges/framework/recording_services.h"

namespace merrow::comradio {
namespace {

using gauge::Arg;
using gauge::MouseCursor;
using gauge::MouseRectType;
using gauge::ServiceCall;
using ::testing::ElementsAre;

TEST(ComRadio, ExportsOneGaugeWithAFaceAndFiveDrums) {
  ASSERT_EQ(gauge::Linkage.gauges[0], &comRadioHeader);
  EXPECT_EQ(gauge::Linkage.gauges[1], nullptr);
  EXPECT_STREQ(comRadioHeader.name, "ZedraQen_COM_RADIO");
  EXPECT_EQ(comRadioHeader.sizeXmm, 83u);
  EXPECT_EQ(comRadioHeader.version, 0x262u);
  ASSERT_EQ(comRadioHeader.elementList[0], &face.header);
  EXPECT_EQ(comRadioHeader.elementList[1], nullptr) << "{root, NULL}";

  EXPECT_EQ(face.header.kind, gauge::ElementKind::kStatic);
  EXPECT_EQ(face.header.resourceId, 1000);
  EXPECT_EQ(face.header.imageFlags, 0x4001u);
  // The drums stand 30 pixels apart, but 40 between units (61) and tenths (101), where the whole
  // megahertz end and the fraction begins.
  const struct {
    int x;
    std::int32_t strip;
  } drums[kDrumCount] = {{1, 2010}, {31, 2010}, {61, 2010}, {101, 2010}, {131, 2030}};
  for (std::size_t i = 0; i < kDrumCount; ++i) {
    const gauge::MovingImageElement& drum = drumElements[i];
    ASSERT_EQ(face.header.nextElements[i], &drum.header) << i;
    EXPECT_EQ(drum.header.kind, gauge::ElementKind::kMovingImage) << i;
    EXPECT_EQ(drum.header.resourceId, drums[i].strip) << i;
    EXPECT_EQ(drum.header.gaugeHeader, &comRadioHeader) << i;
    EXPECT_EQ(drum.header.imageFlags, 0x4003u) << i;
    EXPECT_EQ(drum.header.position.x, drums[i].x) << i;
    EXPECT_EQ(drum.header.position.y, 5) << i;
    // The callback is called on the next line, so a null one has to end the test here.
    ASSERT_NE(drum.callbackX, nullptr);
    EXPECT_EQ(drum.callbackX(nullptr), 1.0);
    EXPECT_EQ(drum.maxX, 0.0);
    EXPECT_EQ(drum.maxY, 10.0);
    // Comparing the two conditions checks both directions: drum 0 must have a failure list and
    // drums 1 to 4 must have none.
    EXPECT_EQ(drum.header.failures == nullptr, i != 0) << i;
  }
  EXPECT_EQ(face.header.nextElements[kDrumCount], nullptr);

  // The list's order and its end mark are both checked, because a reader of the list has only kEnd
  // to stop at.
  const gauge::FailureRecord* failures = drumElements[0].header.failures;
  EXPECT_EQ(failures[0].key, gauge::FailureKey::kElectrical);
  EXPECT_EQ(failures[0].action, gauge::FailureAction::kDoNotDraw);
  EXPECT_EQ(failures[1].key, gauge::FailureKey::kCommunicationsRadio);
  EXPECT_EQ(failures[1].action, gauge::FailureAction::kNone);
  EXPECT_EQ(failures[2].key, gauge::FailureKey::kEnd);
}

TEST(ComRadio, FourAreasSendOneKeyEventPerPress) {
  EXPECT_EQ(keyAreas[0].type, MouseRectType::kParent);
  EXPECT_EQ(keyAreas[0].helpId, 0xa421u);
  const struct {
    gauge::PixelBox box;
    MouseCursor cursor;
    std::uint32_t event;
  } areas[kKeyAreaCount] = {
      {{0, 0, 36, 46}, MouseCursor::kDownArrow, 0x10064},
      {{50, 0, 36, 46}, MouseCursor::kUpArrow, 0x10065},
      {{96, 0, 29, 46}, MouseCursor::kDownArrow, 0x10066},
      {{126, 0, 29, 36}, MouseCursor::kUpArrow, 0x10067},
  };
  for (std::size_t i = 0; i < kKeyAreaCount; ++i) {
    // Record 0 is the outer area, so key area i is record i + 1.
    const gauge::MOUSERECT& area = keyAreas[i + 1];
    EXPECT_EQ(area.type, MouseRectType::kChild) << i;
    EXPECT_EQ(area.box.x, areas[i].box.x) << i;
    EXPECT_EQ(area.box.y, areas[i].box.y) << i;
    EXPECT_EQ(area.box.width, areas[i].box.width) << i;
    EXPECT_EQ(area.box.height, areas[i].box.height) << i;
    EXPECT_EQ(area.cursor, areas[i].cursor) << i;
    EXPECT_EQ(area.eventId, areas[i].event) << i;
    EXPECT_EQ(area.mouseFlags, 0x20000000u) << "no repeat while held";
    EXPECT_EQ(area.function, nullptr) << i;
  }
  EXPECT_EQ(keyAreas[kKeyAreaCount + 1].type, MouseRectType::kEndOfParent);
  EXPECT_EQ(keyAreas[kKeyAreaCount + 2].type, MouseRectType::kEndOfList);
}

TEST(ComRadio, RoutinesFollowTheHostContractAndRollTheDrums) {
  gauge::RecordingServices services;
  // BCD without the leading 1: the digits 1, 9, 0, 0 stand for 119.00. The lambda below holds this
  // variable by reference, so a later assignment is what the next lookup delivers.
  std::uint64_t frequency = 0x1900;
  services.onLookupVar = [&](gauge::MODULE_VAR* var) { var->value.raw = frequency; };
  // This size must come back in the mouse_list_install call below, which shows that the areas are
  // installed with the root image's measurements.
  services.rootImageSize = {157, 47};
  const std::uintptr_t root = Arg(&face.header);
  const auto resources = reinterpret_cast<gauge::ResourceModule>(0x4000);

  comRadioHeader.query();
  comRadioHeader.install(resources);
  comRadioHeader.initialize();
  comRadioHeader.update();
  EXPECT_EQ(comDrums.display, (DrumValues{1, 1, 9, 0, 0})) << "119.000 at once";
  // 120.00 changes two drums, tens from 1 to 2 and units from 9 to 0. One update moves each by
  // 0.33: tens to 1.33, units to 9.33. The units drum thus rolls on upwards past 9 to reach 0 and
  // does not run back through 8 to 1.
  frequency = 0x2000;
  comRadioHeader.update();
  EXPECT_NEAR(drumElements[1].callbackY(nullptr), 1.33, 1e-9);
  EXPECT_NEAR(drumElements[2].callbackY(nullptr), 9.33, 1e-9);
  EXPECT_EQ(drumElements[0].callbackY(nullptr), 1.0);
  comRadioHeader.kill();

  // One update is a lookup followed by the element list update. The order matters, since the drums
  // must have the new frequency before the elements are updated.
  const ServiceCall update[] = {{"lookup_var", {Arg(&frequencyVar), 0x17}},
                                {"element_list_update", {root}}};
  // The whole sequence has to match, so an extra or missing call fails too. The mouse list is
  // installed before it is registered and unregistered before the elements are killed, and the
  // variable is initialized once, ahead of the first lookup.
  EXPECT_THAT(
      services.Calls(),
      ElementsAre(ServiceCall{"element_list_query", {root}},
                  ServiceCall{"element_list_install", {root, Arg(resources)}},
                  ServiceCall{"mouse_list_install", {Arg(keyAreas), Arg(&comRadioHeader), 157, 47}},
                  ServiceCall{"mouse_list_register", {Arg(keyAreas), Arg(&comRadioHeader)}},
                  ServiceCall{"initialize_var", {Arg(&frequencyVar), 0x17}},
                  ServiceCall{"element_list_initialize", {root}}, update[0], update[1], update[0],
                  update[1],
                  ServiceCall{"mouse_list_unregister", {Arg(keyAreas), Arg(&comRadioHeader)}},
                  ServiceCall{"element_list_kill", {root}}));
}

}  // namespace
}  // namespace merrow::comradio
