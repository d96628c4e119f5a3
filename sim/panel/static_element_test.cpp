/*
 * Follows one static image from having no resource to being drawn and then withdrawn, using a fake
 * host and a small canvas.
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
  // Without a resource id the host is not even asked.
  EXPECT_TRUE(host.requests.empty());

  face.header.resourceId = 400;
  host.bitmaps[400] = render::MakeBitmap({"r."}, {{'r', kRed}});
  ElementState state;
  state.images = kind.LoadImages(face.header, host);
  ASSERT_TRUE(kind.CanDraw(face.header, state));
  kind.Install(face.header, &state, &host);
  // Stops the test on failure, because the next lines read through the pointer.
  ASSERT_EQ(face.image, &state.loadedImage);  // the host's record of the loaded image
  EXPECT_EQ(face.image->size.x, 2);
  EXPECT_EQ(face.image->size.y, 1);
  EXPECT_EQ(kind.Extent(face.header, state).x, 2);

  render::Canvas canvas(4, 4, kBlue);
  const auto fonts = render::MakeBuiltinTextRasterizer();
  DrawTarget target{canvas, *fonts, {1, 0}};
  state.layout = kind.LayOut(face.header, state);
  kind.Draw(face.header, state, target);
  // Place 1, 0 plus position 1, 1 is 2, 1. The image's second pixel, the dot, falls on 3, 1 and
  // must leave the canvas blue.
  EXPECT_EQ(canvas.At(2, 1), kRed);
  EXPECT_EQ(canvas.At(3, 1), kBlue);

  ElementReport report;
  kind.Describe(face.header, state, report);
  EXPECT_EQ(StateFields(kind, report), "{}");
  // A null state withdraws the pointer, so the record no longer refers to the state.
  kind.Install(face.header, nullptr, nullptr);
  EXPECT_EQ(face.image, nullptr);
}

}  // namespace
}  // namespace merrow::sim::panel
