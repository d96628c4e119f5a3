/*
 * Checks when a drawing counts as a new picture, which regions a page is sent, and the bytes of a
 * region frame. Panel gives a canvas of a single colour and WithPixel changes one pixel of it, so
 * the regions to expect can be worked out by hand.
 */
#include "sim/cockpit/picture_history.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "formats/little_endian.h"
#include "sim/cockpit/region_frame.h"

namespace merrow::sim::cockpit {
namespace {

// The tests paint with other colours than this one, so a painted pixel is a changed pixel.
constexpr render::Pixel kPanel{58, 60, 62, 255};

render::Canvas Panel(int width = 64, int height = 32) {
  return render::Canvas(width, height, kPanel);
}

// Takes the canvas by value: the caller's drawing changes only when the result is assigned back to
// it.
render::Canvas WithPixel(render::Canvas canvas, int x, int y, std::uint8_t shade) {
  canvas.Set(x, y, {shade, shade, shade, 255});
  return canvas;
}

TEST(PictureHistoryTest, OnlyADrawingThatChangesAPixelIsANewPicture) {
  PictureHistory history(8);
  EXPECT_THROW(history.Since(std::nullopt), std::logic_error);
  EXPECT_TRUE(history.Publish(Panel()));
  EXPECT_EQ(history.picture(), 1u);
  EXPECT_FALSE(history.Publish(Panel()));
  EXPECT_EQ(history.picture(), 1u);
  EXPECT_TRUE(history.Publish(WithPixel(Panel(), 5, 6, 1)));
  EXPECT_EQ(history.picture(), 2u);
  EXPECT_EQ(history.canvas().At(5, 6), (render::Pixel{1, 1, 1, 255}));
  // One column more makes a new picture, though the colour is the same throughout.
  EXPECT_TRUE(history.Publish(Panel(65, 32)));
  EXPECT_EQ(history.picture(), 3u);
}

TEST(PictureHistoryTest, APageGetsWhatChangedSinceItsPictureOrTheWholePanel) {
  // Five pictures with three kept leave the changes of 3, 4 and 5, so 2 is the oldest picture that
  // can still be brought up to date.
  PictureHistory history(3);
  render::Canvas drawn = Panel();
  history.Publish(drawn);                                // 1
  history.Publish(drawn = WithPixel(drawn, 1, 1, 1));    // 2
  history.Publish(drawn = WithPixel(drawn, 40, 20, 1));  // 3
  history.Publish(drawn = WithPixel(drawn, 41, 20, 1));  // 4
  history.Publish(drawn = WithPixel(drawn, 1, 1, 2));    // 5
  const Region whole{0, 0, 64, 32};
  const struct {
    const char* what;
    std::optional<std::uint32_t> shown;
    bool whole;
    std::vector<Region> regions;
  } cases[] = {
      {"a page showing nothing", std::nullopt, true, {whole}},
      {"a page showing the newest", 5, false, {}},
      {"one picture behind", 4, false, {{1, 1, 1, 1}}},
      {"behind by what is kept, the touching changes joined",
       2,
       false,
       {{40, 20, 2, 1}, {1, 1, 1, 1}}},
      {"older than what is kept", 1, true, {whole}},
      {"a picture of another run", 99, true, {whole}},
      {"picture 0", 0, true, {whole}},
  };
  // From picture 2 the pixels at 40 and 41 of row 20 touch and become one region 2 wide, while the
  // pixel at 1,1 stays a region of its own.
  for (const auto& c : cases) {
    const PictureUpdate update = history.Since(c.shown);
    EXPECT_EQ(update.picture, 5u) << c.what;
    EXPECT_EQ(update.whole, c.whole) << c.what;
    EXPECT_EQ(update.regions, c.regions) << c.what;
  }
}

TEST(PictureHistoryTest, ANewSizeOrAChangeOfMostOfThePanelIsSentWhole) {
  PictureHistory history(8);
  history.Publish(Panel());
  history.Publish(Panel(70, 32));
  EXPECT_TRUE(history.Since(1).whole);
  // A page at picture 2 already has the new size, so it gets an empty update and not a fresh
  // start.
  EXPECT_FALSE(history.Since(2).whole);
  render::Canvas most = Panel(70, 32);
  // The rectangle covers 1800 of the 2240 pixels, about 80 percent and so above the half up to
  // which regions are sent.
  most.FillRect(0, 0, 60, 30, {0, 0, 0, 255});
  history.Publish(most);
  EXPECT_TRUE(history.Since(2).whole);
}

TEST(PictureHistoryTest, ManySmallChangesAreSentWhole) {
  PictureHistory history(8);
  history.Publish(Panel(400, 400));
  render::Canvas scattered = Panel(400, 400);
  // Steps of two tiles leave an untouched tile between the changed ones, so joining cannot bring
  // their number down.
  for (int y = 0; y < 400; y += 2 * kTilePixels) {
    for (int x = 0; x < 400; x += 2 * kTilePixels) scattered.Set(x, y, {0, 0, 0, 255});
  }
  history.Publish(scattered);
  const PictureUpdate update = history.Since(1);
  EXPECT_TRUE(update.whole);
  EXPECT_EQ(update.regions, (std::vector<Region>{{0, 0, 400, 400}}));
}

TEST(RegionFrameTest, CarriesThePictureThePanelSizeAndEachRegionsPixels) {
  render::Canvas canvas = Panel(4, 3);
  canvas.Set(2, 1, {1, 2, 3, 255});
  canvas.Set(3, 2, {4, 5, 6, 255});
  const std::string bytes = RegionFrameBytes({7, false, {{2, 1, 2, 2}}}, canvas);
  // The 2 by 2 region gives 20 bytes of header, 16 of region header and 16 of pixels, 52 in all.
  ASSERT_EQ(bytes.size(), kRegionFrameHeaderBytes + kRegionHeaderBytes + 2 * 2 * 4);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The first five words are the frame's header, with no flag set and one region; the last four
  // are the region's x, y, width and height.
  const std::uint32_t header[] = {7, 4, 3, 0, 1, 2, 1, 2, 2};
  for (std::size_t i = 0; i < std::size(header); ++i) {
    EXPECT_EQ(formats::LoadU32(data + 4 * i), header[i]) << "word " << i;
  }
  // The two marked pixels sit at opposite corners of the region, so swapped rows or a wrong step
  // from row to row would show.
  const std::uint8_t pixels[] = {1, 2, 3, 255, 58, 60, 62, 255, 58, 60, 62, 255, 4, 5, 6, 255};
  EXPECT_EQ(std::string(bytes, kRegionFrameHeaderBytes + kRegionHeaderBytes),
            std::string(reinterpret_cast<const char*>(pixels), sizeof pixels));
  const std::string whole = RegionFrameBytes({8, true, {{0, 0, 4, 3}}}, canvas);
  // The flags are the fourth word of the header and start at byte 12.
  EXPECT_EQ(formats::LoadU32(reinterpret_cast<const std::uint8_t*>(whole.data()) + 12),
            kRegionFrameWhole);
  // From x 3 a width of 2 ends at 5, on a panel 4 wide.
  EXPECT_THROW(RegionFrameBytes({9, false, {{3, 0, 2, 1}}}, canvas), std::invalid_argument);
}

}  // namespace
}  // namespace merrow::sim::cockpit
