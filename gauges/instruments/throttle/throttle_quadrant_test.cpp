#include "gauges/instruments/throttle/throttle_quadrant.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gauges/framework/recording_services.h"

namespace merrow::throttle {
namespace {

using gauge::Arg;
using gauge::ServiceCall;
using ::testing::ElementsAre;

TEST(ThrottleQuadrant, ExportsOneGaugeWithTheBackgroundAndTheLeverChain) {
  const gauge::GaugeLinkage& linkage = gauge::Linkage;
  EXPECT_EQ(linkage.moduleId, 0x13u);
  ASSERT_EQ(linkage.gauges[0], &throttleHeader);
  EXPECT_EQ(linkage.gauges[1], nullptr);
  EXPECT_EQ(throttleHeader.version, 0x262u);
  EXPECT_STREQ(throttleHeader.name, "PMV_Vorn.tq");
  EXPECT_EQ(throttleHeader.sizeXmm, 219u);
  ASSERT_EQ(throttleHeader.elementList[0], &background.header);
  EXPECT_EQ(throttleHeader.elementList[1], nullptr) << "{root, NULL}";

  const gauge::ElementHeader& root = background.header;
  EXPECT_EQ(root.kind, gauge::ElementKind::kStatic);
  EXPECT_EQ(root.resourceId, 4096);
  EXPECT_EQ(root.imageFlags, 0x1u);
  EXPECT_EQ(root.position.x, 0);
  EXPECT_EQ(root.position.y, 0);

  // Each lever is the only child of the element before it.
  const gauge::ElementHeader* parent = &root;
  for (std::size_t i = 0; i < kLeverCount; ++i) {
    SCOPED_TRACE(kLevers[i].name);
    ASSERT_NE(parent->nextElements, nullptr);
    ASSERT_EQ(parent->nextElements[0], &levers[i].header);
    EXPECT_EQ(parent->nextElements[1], nullptr);
    parent = &levers[i].header;
  }
  EXPECT_EQ(parent->nextElements, nullptr);
}

// The scales are written as the same divisions the sliders use, so exact comparison of doubles
// holds. Both axes share a token, which makes the knob move along a slanted line as its variable
// changes.
TEST(ThrottleQuadrant, EveryLeverIsASliderOnItsOwnTokenOnBothAxes) {
  const struct {
    std::int32_t bitmap;
    gauge::PixelPoint position;
    std::uint32_t token;
    double scaleX;
    double scaleY;
  } expected[kLeverCount] = {
      {16384, {2, 98}, 0x82, 7 / 16383.0, -32 / 16383.0},
      {12288, {24, 81}, 0x81, 11 / 16383.0, -46 / 16383.0},
      {8192, {51, 55}, 0x80, 11 / 16383.0, -51 / 16383.0},
      {8195, {91, 55}, 0xa3, 11 / 16383.0, -51 / 16383.0},
      {12291, {123, 79}, 0xa4, 11 / 16383.0, -48 / 16383.0},
      {16387, {150, 99}, 0xa5, 7 / 16383.0, -33 / 16383.0},
  };
  for (std::size_t i = 0; i < kLeverCount; ++i) {
    SCOPED_TRACE(kLevers[i].name);
    const gauge::SliderElement& lever = levers[i];
    EXPECT_EQ(lever.header.kind, gauge::ElementKind::kSlider);
    EXPECT_EQ(lever.header.resourceId, expected[i].bitmap);
    EXPECT_EQ(lever.header.position.x, expected[i].position.x);
    EXPECT_EQ(lever.header.position.y, expected[i].position.y);
    EXPECT_EQ(lever.header.imageFlags, 0x3u);
    // The null check guards the read of the first record, which must already be the end key.
    ASSERT_NE(lever.header.failures, nullptr) << "an empty list, not none";
    EXPECT_EQ(lever.header.failures[0].key, gauge::FailureKey::kEnd);
    EXPECT_EQ(lever.sourceVarX.id, expected[i].token);
    EXPECT_EQ(lever.sourceVarY.id, expected[i].token);
    EXPECT_EQ(lever.scaleX, expected[i].scaleX);
    EXPECT_EQ(lever.scaleY, expected[i].scaleY);
    ASSERT_NE(lever.callbackX, nullptr);
    EXPECT_EQ(lever.callbackX, lever.callbackY);
    // One shared callback is enough because it works from the variable it is handed and needs no
    // lever index.
    EXPECT_EQ(lever.callbackX, levers[0].callbackX) << "one callback for all";
  }
}

// Trying one lever covers the six, as the test above finds the same callback on each of them.
TEST(ThrottleQuadrant, TheCallbackClampsTheVariableForTheDisplay) {
  gauge::SliderElement& lever = levers[2];
  const struct {
    double variable;
    double shown;
  } cases[] = {{-1.0, 0.0}, {0.0, 0.0}, {9000.5, 9000.5}, {16384.0, 16384.0}, {30000.0, 16384.0}};
  for (const auto& c : cases) {
    // The variable is local and filled by hand, so no host lookup takes part.
    gauge::MODULE_VAR var{.id = 0x80};
    var.value.number = c.variable;
    EXPECT_EQ(lever.callbackX(&var), c.shown) << c.variable;
    EXPECT_EQ(lever.callbackY(&var), c.shown) << c.variable;
  }
}

// The parent's box is empty and carries no help id; the boxes and help texts belong to the
// children.
TEST(ThrottleQuadrant, MouseAreasAreSixHandRectanglesUnderOneParent) {
  const struct {
    gauge::PixelBox box;
    std::uint32_t helpId;
  } expected[kLeverCount] = {
      {{2, 67, 24, 51}, 0xa025}, {{28, 35, 27, 68}, 0xa024},  {{55, 4, 33, 76}, 0xa019},
      {{91, 4, 33, 76}, 0xa019}, {{127, 31, 30, 68}, 0xa024}, {{161, 67, 24, 51}, 0xa025},
  };
  EXPECT_EQ(leverAreas[0].type, gauge::MouseRectType::kParent);
  EXPECT_EQ(leverAreas[0].box.width, 0);
  EXPECT_EQ(leverAreas[0].box.height, 0);
  EXPECT_EQ(leverAreas[0].helpId, 0u);
  for (std::size_t i = 0; i < kLeverCount; ++i) {
    SCOPED_TRACE(kLevers[i].name);
    // Index 0 is the parent, so lever i sits at i + 1.
    const gauge::MOUSERECT& area = leverAreas[i + 1];
    EXPECT_EQ(area.type, gauge::MouseRectType::kChild);
    EXPECT_EQ(area.box.x, expected[i].box.x);
    EXPECT_EQ(area.box.y, expected[i].box.y);
    EXPECT_EQ(area.box.width, expected[i].box.width);
    EXPECT_EQ(area.box.height, expected[i].box.height);
    EXPECT_EQ(area.cursor, gauge::MouseCursor::kHand);
    EXPECT_EQ(area.helpId, expected[i].helpId);
    // This is left click and left drag combined, the two actions a lever answers to.
    EXPECT_EQ(area.mouseFlags, 0x20800000u);
    // No event is set in the record itself; the function sends it, because the value has to be
    // worked out from the row.
    EXPECT_EQ(area.eventId, 0u);
    EXPECT_NE(area.function, nullptr);
  }
  // With one parent and six levers in front, the closing records fall at 7 and 8.
  EXPECT_EQ(leverAreas[7].type, gauge::MouseRectType::kEndOfParent);
  EXPECT_EQ(leverAreas[8].type, gauge::MouseRectType::kEndOfList);
}

TEST(ThrottleQuadrant, RoutinesFollowTheHostContractAndTheLeversSendTheirEvents) {
  gauge::RecordingServices services;
  services.rootImageSize = {219, 178};
  const std::uintptr_t root = Arg(&background.header);
  const std::uintptr_t rects = Arg(leverAreas);
  const auto resources = reinterpret_cast<gauge::ResourceModule>(0x4000);

  throttleHeader.query();
  throttleHeader.install(resources);
  throttleHeader.initialize();
  throttleHeader.update();
  EXPECT_THAT(
      services.Calls(),
      ElementsAre(ServiceCall{"element_list_query", {root}},
                  ServiceCall{"element_list_install", {root, Arg(resources)}},
                  ServiceCall{"mouse_list_install", {rects, Arg(&throttleHeader), 219, 178}},
                  ServiceCall{"mouse_list_register", {rects, Arg(&throttleHeader)}},
                  ServiceCall{"element_list_initialize", {root}},
                  ServiceCall{"element_list_update", {root}}));

  // The top row of every rectangle, clicked, then dragged to its bottom row; the height is
  // the one install passed on, whatever the root's image says later.
  background.image->size = {219, 1000};
  services.Clear();
  for (std::size_t i = 0; i < kLeverCount; ++i) {
    const gauge::MOUSERECT& area = leverAreas[i + 1];
    gauge::PixelPoint top{5, 0};
    EXPECT_EQ(area.function(&top, gauge::kMouseLeftClick), 0);
    gauge::PixelPoint bottom{5, area.box.height - 1};
    EXPECT_EQ(area.function(&bottom, gauge::kMouseLeftDrag), 0);
  }
  const auto key = [](std::uint32_t event, std::uint32_t value) {
    return ServiceCall{"trigger_key_event", {event, value}};
  };
  EXPECT_THAT(
      services.Calls(),
      ElementsAre(key(0x1017f, 16362), key(0x1017f, 0), key(0x10183, 16227), key(0x10183, 0),
                  key(0x1011c, 16267), key(0x1011c, 214), key(0x1011d, 16227), key(0x1011d, 0),
                  key(0x10184, 16267), key(0x10184, 1926), key(0x10180, 16362), key(0x10180, 0)));

  services.Clear();
  throttleHeader.generate(0);
  throttleHeader.draw();
  throttleHeader.kill();
  EXPECT_THAT(services.Calls(),
              ElementsAre(ServiceCall{"element_list_generate", {root, 0}},
                          ServiceCall{"element_list_plot", {root}},
                          ServiceCall{"mouse_list_unregister", {rects, Arg(&throttleHeader)}},
                          ServiceCall{"element_list_kill", {root}}));
}

}  // namespace
}  // namespace merrow::throttle
