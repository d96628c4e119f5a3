/*
 * Tests a moving image whose X value comes from a callback and whose Y value comes from a host
 * variable, so both sources are covered at once. The layout test runs the whole path in order,
 * from LoadImages through Install, Update and LayOut to Publish, Draw and Describe, because later
 * steps read the state that earlier ones filled. The fake host records its requests, which shows
 * when a bitmap was not asked for.
 */
#include "sim/panel/moving_image_element.h"

#include <gtest/gtest.h>

#include "sim/panel/fake_element_host.h"
#include "sim/render/test_bitmaps.h"

namespace merrow::sim::panel {
namespace {

constexpr render::Pixel kRed{255, 0, 0, 255};
constexpr render::Pixel kWhite{255, 255, 255, 255};
constexpr render::Pixel kBlue{0, 0, 255, 255};

// A constant 10 tells the X value apart from Y's 1 in the checks.
gauge::FLOAT64 MERROW_GAUGE_CALL Ten(gauge::MODULE_VAR*) {
  return 10.0;
}

// A strip of a red and a white frame seen through a one-pixel window.
class MovingImageKindTest : public testing::Test {
 protected:
  MovingImageKindTest() {
    moving.header.kind = gauge::ElementKind::kMovingImage;
    moving.header.resourceId = 200;  // the window is 203
    moving.header.position = {2, 1};
    moving.sourceVarY.id = 0x80;
    moving.callbackX = Ten;
    // Only Y is given an upper limit, so only Y is expected to move the strip.
    moving.maxY = 1;
    host.bitmaps[200] = render::MakeBitmap({"r", "w"}, {{'r', kRed}, {'w', kWhite}});
    // The window's colour differs from both frames, so a white pixel on the canvas must come from
    // the strip.
    host.bitmaps[203] = render::MakeBitmap({"n"}, {{'n', {1, 1, 1, 255}}});
  }

  MovingImageKind kind;
  gauge::MovingImageElement moving;
  FakeElementHost host;
};

TEST_F(MovingImageKindTest, TakesBothBitmapsOrNeither) {
  ElementState state;
  state.images = kind.LoadImages(moving.header, host);
  EXPECT_TRUE(kind.CanDraw(moving.header, state));
  EXPECT_EQ(host.requests,
            (std::vector<std::string>{"moving image strip 200", "moving image window 203"}));

  host.requests.clear();
  // The strip still loads here, but must not be kept without its window.
  host.bitmaps.erase(203);
  state.images = kind.LoadImages(moving.header, host);
  EXPECT_FALSE(kind.CanDraw(moving.header, state));
  host.requests.clear();
  host.bitmaps.erase(200);
  EXPECT_TRUE(kind.LoadImages(moving.header, host).images.empty());
  EXPECT_EQ(host.requests, (std::vector<std::string>{"moving image strip 200"}));
}

TEST_F(MovingImageKindTest, LaysOutTheStripByBothValuesAndDrawsThroughTheWindow) {
  ElementState state;
  state.images = kind.LoadImages(moving.header, host);
  kind.Install(moving.header, &state, &host);
  host.numbers[0x80] = 1;
  kind.Update(moving.header, state, host);
  EXPECT_EQ(state.values[0], 10.0);
  EXPECT_EQ(state.values[1], 1.0);
  state.layout = kind.LayOut(moving.header, state);
  // An ASSERT, because the next check dereferences the offset.
  ASSERT_TRUE(state.layout.stripOffset.has_value());
  // A Y of 1 is the top of its range, which shifts the one-pixel window from the red row to the
  // white one.
  EXPECT_EQ(*state.layout.stripOffset, (render::Point{0, 1}));  // x has no range: no travel
  kind.Publish(moving.header, state);
  EXPECT_EQ(moving.host.offsetY, 1.0);

  render::Canvas canvas(4, 4, kBlue);
  const auto fonts = render::MakeBuiltinTextRasterizer();
  DrawTarget target{canvas, *fonts, {1, 1}};
  kind.Draw(moving.header, state, target);
  // Position {2, 1} plus the place {1, 1} gives (3, 2).
  EXPECT_EQ(canvas.At(3, 2), kWhite);

  // Without both bitmaps the host's strip offset stays as it was.
  moving.host.offsetX = 7;
  // A copy, so that state keeps its values for the report below.
  ElementState bare = state;
  bare.images = {};
  bare.layout = kind.LayOut(moving.header, bare);
  kind.Publish(moving.header, bare);
  EXPECT_EQ(moving.host.offsetX, 7.0);

  ElementReport report;
  kind.Describe(moving.header, state, report);
  EXPECT_EQ(StateFields(kind, report), R"({"value": [10, 1]})");
}

}  // namespace
}  // namespace merrow::sim::panel
