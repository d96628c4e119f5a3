/*
 * Tests the moving image rules with a strip one pixel wide and two high behind a window of one
 * pixel, so the drawn colour tells which row of the strip shows. The X value comes from a callback
 * and the Y value from a variable in the fake host. One test covers loading and binding the two
 * bitmaps, the other the path from update through layout and publishing to the drawn pixel and the
 * reported state.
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

gauge::FLOAT64 MERROW_GAUGE_CALL Ten(gauge::MODULE_VAR*) {
  return 10.0;
}

// A strip of a red and a white frame seen through a one-pixel window.
class MovingImageKindTest : public testing::Test {
 protected:
  MovingImageKindTest() {
    moving.header.kind = gauge::ElementKind::kMovingImage;
    moving.header.resourceId = 200;
    moving.header.position = {2, 1};
    moving.windowResourceId = 201;
    moving.sourceVarY.id = 0x80;
    moving.callbackX = Ten;
    // Only Y gets a range, from 0 to 1.
    moving.maxY = 1;
    host.bitmaps[200] = render::MakeBitmap({"r", "w"}, {{'r', kRed}, {'w', kWhite}});
    host.bitmaps[201] = render::MakeBitmap({"n"}, {{'n', {1, 1, 1, 255}}});
  }

  MovingImageKind kind;
  gauge::MovingImageElement moving;
  FakeElementHost host;
};

TEST_F(MovingImageKindTest, TakesBothBitmapsOrNeither) {
  ElementImages images = kind.LoadImages(moving.header, host);
  EXPECT_TRUE(kind.CanDraw(moving.header, images));
  kind.BindImages(moving.header, &images);
  EXPECT_EQ(moving.header.imageSize.y, 2);
  // The same address shows that the record refers to the loaded window and not to a copy.
  EXPECT_EQ(moving.windowImage, &*images.window);
  EXPECT_EQ(moving.windowSize.x, 1);
  kind.BindImages(moving.header, nullptr);
  EXPECT_EQ(moving.header.image, nullptr);
  EXPECT_EQ(moving.windowImage, nullptr);
  EXPECT_EQ(moving.windowSize.x, 0);

  host.requests.clear();
  // The strip is still there, so this covers the case where the second of the two loads fails.
  host.bitmaps.erase(201);
  EXPECT_FALSE(kind.CanDraw(moving.header, kind.LoadImages(moving.header, host)));
  host.requests.clear();
  host.bitmaps.erase(200);
  EXPECT_TRUE(kind.LoadImages(moving.header, host).images.empty());
  // With the strip gone, the window at 201 is not requested.
  EXPECT_EQ(host.requests, (std::vector<std::string>{"moving image strip 200"}));
}

TEST_F(MovingImageKindTest, LaysOutTheStripByBothValuesAndDrawsThroughTheWindow) {
  // The top of the Y range, which moves the strip by its full travel: 2 rows less 1 window row is
  // 1 pixel.
  host.numbers[0x80] = 1;
  kind.Update(moving.header, host);
  EXPECT_EQ(moving.valueX, 10.0);
  EXPECT_EQ(moving.valueY, 1.0);
  const ElementImages images = kind.LoadImages(moving.header, host);
  const ElementLayout layout = kind.LayOut(moving.header, images);
  ASSERT_TRUE(layout.stripOffset.has_value());
  EXPECT_EQ(*layout.stripOffset, (render::Point{0, 1}));  // x has no range: no travel
  kind.Publish(moving.header, layout);
  EXPECT_EQ(moving.stripOffset.y, 1);

  render::Canvas canvas(4, 4, kBlue);
  const auto fonts = render::MakeBuiltinTextRasterizer();
  DrawTarget target{canvas, *fonts, {1, 1}};
  kind.Draw(moving.header, images, layout, target);
  // The place (1, 1) plus the position (2, 1) gives (3, 2), and an offset of 1 brings the white
  // second row into the window.
  EXPECT_EQ(canvas.At(3, 2), kWhite);

  // Without both bitmaps the strip offset the module sees stays as it was.
  moving.stripOffset = {7, 7};
  // An empty image set gives a layout without an offset, so the 7 must survive.
  kind.Publish(moving.header, kind.LayOut(moving.header, ElementImages{}));
  EXPECT_EQ(moving.stripOffset.x, 7);

  ElementReport report;
  kind.Describe(moving.header, report);
  // The values are written as a pair, X before Y.
  EXPECT_EQ(StateFields(kind, report), R"({"value": [10, 1]})");
}

}  // namespace
}  // namespace merrow::sim::panel
