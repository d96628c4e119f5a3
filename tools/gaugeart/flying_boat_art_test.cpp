#include "tools/gaugeart/flying_boat_art.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "formats/little_endian.h"
#include "tools/gaugeart/icon_file.h"
#include "tools/gaugeart/palette_bitmap.h"

namespace merrow::tools {
namespace {

TEST(FlyingBoatIcon, ALightHullOverBlueWaterWithClearCorners) {
  for (const int size : {kProgramIconLargeSize, kProgramIconSmallSize}) {
    const PaletteBitmap icon = Quantize(DrawFlyingBoatIcon(size));
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    const int last = size - 1;
    const std::pair<int, int> corners[] = {{0, 0}, {last, 0}, {0, last}, {last, last}};
    for (const auto& [x, y] : corners) {
      EXPECT_EQ(icon.indices[static_cast<std::size_t>(y * size + x)], 0) << size << " corner";
    }
    // Integer division gives pixel (12, 17) at size 32 and (6, 8) at size 16; both lie on the
    // light upper hull, above the dark bottom that starts at 0.615.
    const Rgb hull = icon.At(size * 40 / 100, size * 55 / 100);
    EXPECT_GT(hull.r, 150) << size;
    EXPECT_GT(hull.b, 150) << size;
    const Rgb water = icon.At(size / 2, size * 76 / 100);
    EXPECT_GT(water.b, water.r + 60) << size;
  }
}

TEST(IconFile, DirectoryEntriesPointAtImagesWithTheirMasks) {
  RgbPicture first(2, 3);
  first.Set(0, 0, {1.0, 0.0, 0.0});  // top left red, everything else transparent
  RgbPicture second(40, 1);
  for (int x = 0; x < 40; ++x) second.Set(x, 0, {0.0, 0.0, 1.0});
  second.Clear(33, 0);
  const std::vector<std::uint8_t> ico = EncodeIco({Quantize(first), Quantize(second)});

  EXPECT_EQ(formats::LoadU16(&ico[0]), 0);
  EXPECT_EQ(formats::LoadU16(&ico[2]), 1) << "icon type";
  ASSERT_EQ(formats::LoadU16(&ico[4]), 2);
  const std::size_t firstImage = 6 + 2 * 16;
  // 40-byte header, 256 colours, 3 colour rows of 4 bytes, 3 mask rows of 4 bytes.
  const std::uint32_t firstBytes = 40 + 1024 + 12 + 12;
  EXPECT_EQ(ico[6], 2);
  EXPECT_EQ(ico[7], 3);
  EXPECT_EQ(formats::LoadU16(&ico[6 + 4]), 1) << "planes";
  EXPECT_EQ(formats::LoadU16(&ico[6 + 6]), 8) << "bits per pixel";
  EXPECT_EQ(formats::LoadU32(&ico[6 + 8]), firstBytes);
  EXPECT_EQ(formats::LoadU32(&ico[6 + 12]), firstImage);
  EXPECT_EQ(ico[22], 40);
  EXPECT_EQ(ico[23], 1);
  // 1 colour row of 40 bytes, 1 mask row of 8 bytes (40 bits padded to 64).
  EXPECT_EQ(formats::LoadU32(&ico[22 + 8]), 40u + 1024 + 40 + 8);
  EXPECT_EQ(formats::LoadU32(&ico[22 + 12]), firstImage + firstBytes);
  ASSERT_EQ(ico.size(), firstImage + firstBytes + 40 + 1024 + 40 + 8);

  const std::uint8_t* header = &ico[firstImage];
  EXPECT_EQ(formats::LoadU32(header), 40u);
  EXPECT_EQ(formats::LoadU32(header + 4), 2u);
  EXPECT_EQ(formats::LoadU32(header + 8), 6u) << "twice the height: colours and mask";
  // Rows bottom up: the top row is the last colour row and the last mask row.
  const std::uint8_t* colourRows = header + 40 + 1024;
  const std::uint8_t* maskRows = colourRows + 12;
  EXPECT_NE(colourRows[8], 0) << "the red pixel";
  EXPECT_EQ(colourRows[9], 0);
  EXPECT_EQ(maskRows[8], 0x40) << "top row: only the second pixel shows what is behind";
  EXPECT_EQ(maskRows[0], 0xC0) << "bottom row: both transparent";

  const std::uint8_t* secondMask = &ico[firstImage + firstBytes + 40 + 1024 + 40];
  EXPECT_EQ(secondMask[4], 0x40) << "pixel 33";
  EXPECT_EQ(secondMask[0] | secondMask[1] | secondMask[2] | secondMask[3], 0);
}

TEST(IconFile, RefusesNoImageAndOversizedOnes) {
  EXPECT_THROW(EncodeIco({}), std::invalid_argument);
  // A directory entry has one byte for each side, with 0 standing for 256, so 257 is the first
  // width that cannot be stored.
  EXPECT_THROW(EncodeIco({Quantize(RgbPicture(257, 1))}), std::invalid_argument);
}

}  // namespace
}  // namespace merrow::tools
