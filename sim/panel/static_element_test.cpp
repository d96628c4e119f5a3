/*
 * Takes one static element through its whole path: loading, binding, layout, drawing and
 * reporting, with a fake host that records the requests it gets.
 */
#include "sim/panel/static_element.h"

#include <gtest/gtest.h>

#include "sim/panel/fake_element_host.h"
#include "sim/render/test_bitmaps.h"

namespace merrow::sim::panel {
namespace {

constexpr render::Pixel kRed{255, 0, 0, 255};
constexpr render::Pixel kBlue{0, 0, 255, 255};

TEST(StaticKindTest, DrawsItsImageAtItsPositionAndReportsNothingOfItsOwn) {
  StaticKind kind;
  FakeElementHost host;
  gauge::StaticElement face;
  face.header.position = {1, 1};
  EXPECT_TRUE(kind.LoadImages(face.header, host).images.empty());  // no resource id
  // Without a resource id the host must not even be asked.
  EXPECT_TRUE(host.requests.empty());

  face.header.resourceId = 400;
  host.bitmaps[400] = render::MakeBitmap({"r."}, {{'r', kRed}});
  ElementImages images = kind.LoadImages(face.header, host);
  ASSERT_TRUE(kind.CanDraw(face.header, images));
  // Binding stores the bitmap's size in the header, which Extent then answers from.
  kind.BindImages(face.header, &images);
  EXPECT_EQ(face.header.imageSize.x, 2);
  EXPECT_EQ(kind.Extent(face.header).x, 2);

  render::Canvas canvas(4, 4, kBlue);
  const auto fonts = render::MakeBuiltinTextRasterizer();
  DrawTarget target{canvas, *fonts, {1, 0}};
  kind.Draw(face.header, images, kind.LayOut(face.header, images), target);
  // Element position (1, 1) plus the target's place (1, 0) puts the red pixel at (2, 1). The
  // transparent one beside it leaves (3, 1) blue.
  EXPECT_EQ(canvas.At(2, 1), kRed);
  EXPECT_EQ(canvas.At(3, 1), kBlue);

  ElementReport report;
  kind.Describe(face.header, report);
  EXPECT_EQ(StateFields(kind, report), "{}");
}

}  // namespace
}  // namespace merrow::sim::panel
