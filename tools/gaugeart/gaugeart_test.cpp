/*
 * Holds the generator to the files in the resources folder and tries its drawing and encoding
 * helpers on small pictures with known answers. Those pictures go through Quantize and are then
 * read back by pixel, by palette index or as the bytes of EncodeBmp. The tests do not expect a
 * colour in a particular palette slot, apart from black at index 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/little_endian.h"
#include "tests/support/file_bytes.h"
#include "tools/gaugeart/art_catalog.h"
#include "tools/gaugeart/lamp_art.h"
#include "tools/gaugeart/palette_bitmap.h"

namespace merrow::tools {
namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  const std::string bytes = test_support::ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

TEST(GaugeArt, CommittedBitmapsAreWhatTheGeneratorDraws) {
  for (const ArtPiece& piece : AllArt()) {
    const std::vector<std::uint8_t> committed =
        ReadFile(std::string(MERROW_RESOURCES_DIR) + "/" + piece.path);
    // Comparing inside EXPECT_TRUE keeps a failure to the path and the hint, without listing the
    // bytes.
    EXPECT_TRUE(FileBytes(piece) == committed)
        << piece.path << " differs from the generator's picture; run gaugeart resources/";
  }
}

TEST(GaugeArt, EveryBitmapKeepsBlackForTransparency) {
  for (const ArtPiece& piece : AllArt()) {
    const PaletteBitmap bitmap = piece.draw();
    EXPECT_EQ(bitmap.palette[0], Rgb{}) << piece.path;
    for (std::size_t i = 0; i < bitmap.indices.size(); ++i) {
      // Only colours that pixels use are looked up, so an unused palette entry may be black.
      if (bitmap.indices[i] == 0) continue;
      ASSERT_NE(bitmap.palette[bitmap.indices[i]], Rgb{}) << piece.path << " pixel " << i;
    }
  }
}

// Chrome is slightly blue, so the channels may differ a little; the lower bound on red rules out
// the black of transparent pixels.
bool IsGrey(const Rgb& c) {
  return std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 20 && c.r > 40;
}

TEST(GaugeArt, SmokeLampsAreRedGlassInAChromeRing) {
  const PaletteBitmap dark = Quantize(DrawRingedLamp(65, DullRedGlass()));
  const PaletteBitmap lit = Quantize(DrawRingedLamp(65, BrightRedGlass()));
  for (const PaletteBitmap* lamp : {&dark, &lit}) {
    ASSERT_EQ(lamp->width, 65);
    ASSERT_EQ(lamp->height, 65);
    EXPECT_EQ(lamp->indices[0], 0) << "corner transparent";
    // Index 64 is the last pixel of the top row, the top right corner.
    EXPECT_EQ(lamp->indices[64], 0) << "corner transparent";
    // The ring, across its face on the four sides.
    EXPECT_TRUE(IsGrey(lamp->At(32, 4)));
    EXPECT_TRUE(IsGrey(lamp->At(60, 32)));
    EXPECT_TRUE(IsGrey(lamp->At(32, 60)));
    EXPECT_TRUE(IsGrey(lamp->At(4, 32)));
  }
  // At the middle the glass has its centre colour times 1.07 from the ribs, and the reflection
  // does not reach it: dull red is about 0.44 * 1.07 * 255 = 120.
  const Rgb dull = dark.At(32, 32);
  EXPECT_GT(dull.r, 60);
  EXPECT_LT(dull.r, 160);
  EXPECT_GT(dull.r, 3 * dull.g);
  const Rgb bright = lit.At(32, 32);
  EXPECT_GE(bright.r, 220);
  EXPECT_LT(bright.g, 120);
  EXPECT_LT(bright.b, 120);
}

TEST(PaletteBitmap, BmpHasPaddedBottomUpRows) {
  RgbPicture picture(3, 2);
  picture.Set(0, 0, {1.0, 0.0, 0.0});  // top left red
  picture.Set(2, 1, {0.0, 0.0, 1.0});  // bottom right blue
  const std::vector<std::uint8_t> bmp = EncodeBmp(Quantize(picture));
  // 14 bytes of file header, 40 of info header and 256 * 4 of palette make 1078; each row of 3
  // pixels is padded to 4.
  ASSERT_EQ(bmp.size(), 1078u + 2 * 4);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(formats::LoadU32(&bmp[2]), 1086u);
  EXPECT_EQ(formats::LoadU32(&bmp[10]), 1078u);
  EXPECT_EQ(bmp[28], 8);  // bits per pixel
  const std::uint8_t* bottom = &bmp[1078];
  const std::uint8_t* top = &bmp[1082];
  EXPECT_EQ(top[1], 0);
  EXPECT_EQ(top[2], 0);
  EXPECT_EQ(top[3], 0) << "padding";
  EXPECT_EQ(bottom[0], 0);
  // The slots are read from the pixels because Quantize decides where each colour goes.
  const std::size_t red = top[0];
  const std::size_t blue = bottom[2];
  ASSERT_NE(red, 0u);
  ASSERT_NE(blue, 0u);
  EXPECT_EQ(bmp[54 + red * 4 + 2], 255);  // palette entries are blue, green, red, 0
  EXPECT_EQ(bmp[54 + blue * 4 + 0], 255);
}

TEST(PaletteBitmap, ManyColoursShareTheTwoHundredFiftyFiveEntries) {
  RgbPicture picture(64, 64);
  for (int y = 0; y < 64; ++y) {
    // Gives 64 * 64 = 4096 different colours, far more than the palette holds.
    for (int x = 0; x < 64; ++x) picture.Set(x, y, {x / 63.0, y / 63.0, 0.5});
  }
  const PaletteBitmap bitmap = Quantize(picture);
  for (int y = 0; y < 64; y += 7) {
    for (int x = 0; x < 64; x += 7) {
      const Rgb got = bitmap.At(x, y);
      const Rgb want = picture.At(x, y);
      // The tolerance covers red and green together; blue is the same in every pixel and is not
      // compared.
      EXPECT_LE(std::abs(got.r - want.r) + std::abs(got.g - want.g), 24) << x << "," << y;
      EXPECT_NE(bitmap.indices[static_cast<std::size_t>(y * 64 + x)], 0);
    }
  }
}

}  // namespace
}  // namespace merrow::tools
