/*
 * Encodes one small image of three by two pixels and compares the result byte by byte with values
 * worked out by hand. The first test covers the default layout, the second compares the other
 * layouts with it, and the last feeds in images that must be refused. The width of 3 matters, as
 * it makes each row need a pad byte.
 */
#include "formats/palette_bmp.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "formats/little_endian.h"

namespace merrow::formats {
namespace {

const BmpColour kPalette[] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
// Top row: red, black, blue; bottom row: blue, blue, red.
const std::uint8_t kIndices[] = {1, 0, 2, 2, 2, 1};
const PaletteBmpImage kImage{3, 2, kPalette, kIndices};

TEST(PaletteBmp, FileHeaderInfoHeaderPaletteAndPaddedRows) {
  const std::vector<std::uint8_t> file = EncodePaletteBmp(kImage);
  // 14 + 40 + 12 puts the pixels at byte 66; two rows of 4 bytes make 74 in all.
  const std::size_t pixelsAt = kBmpFileHeaderBytes + kBmpInfoHeaderBytes + 3 * 4;
  ASSERT_EQ(file.size(), pixelsAt + 2 * 4);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(LoadU32(&file[2]), file.size());
  EXPECT_EQ(LoadU32(&file[10]), pixelsAt);
  const std::uint8_t* info = &file[kBmpFileHeaderBytes];
  EXPECT_EQ(LoadU32(info), kBmpInfoHeaderBytes);
  EXPECT_EQ(LoadS32(info + 4), 3);
  EXPECT_EQ(LoadS32(info + 8), 2) << "bottom row first";
  EXPECT_EQ(LoadU16(info + 12), 1);
  EXPECT_EQ(LoadU16(info + 14), 8);
  EXPECT_EQ(LoadU32(info + 16), 0u) << "uncompressed";
  EXPECT_EQ(LoadU32(info + 20), 8u);
  EXPECT_EQ(LoadU32(info + 32), 3u) << "colours used";
  const std::vector<std::uint8_t> palette(info + 40, info + 52);
  // Red, {255, 0, 0}, is stored as 0, 0, 255, 0, so a swapped channel order would show here.
  EXPECT_EQ(palette, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}));
  const std::vector<std::uint8_t> rows(file.begin() + static_cast<std::ptrdiff_t>(pixelsAt),
                                       file.end());
  EXPECT_EQ(rows, (std::vector<std::uint8_t>{2, 2, 1, 0, 1, 0, 2, 0}));
}

TEST(PaletteBmp, WithoutFileHeaderAndTopDown) {
  const std::vector<std::uint8_t> file = EncodePaletteBmp(kImage);
  const std::vector<std::uint8_t> bare =
      EncodePaletteBmp(kImage, {.withFileHeader = false, .topDown = false});
  // Leaving out the file header must change nothing else: the bare bytes equal the file from byte
  // 14 on.
  EXPECT_TRUE(std::equal(bare.begin(), bare.end(), file.begin() + kBmpFileHeaderBytes, file.end()));
  const std::vector<std::uint8_t> topDown =
      EncodePaletteBmp(kImage, {.withFileHeader = false, .topDown = true});
  ASSERT_EQ(topDown.size(), bare.size());
  // With no file header in front, the height is at byte 8.
  EXPECT_EQ(LoadS32(&topDown[8]), -2);
  EXPECT_EQ(std::vector<std::uint8_t>(topDown.end() - 8, topDown.end()),
            (std::vector<std::uint8_t>{1, 0, 2, 0, 2, 2, 1, 0}));
}

TEST(PaletteBmp, RefusesWhatIsNoPaletteImage) {
  const std::vector<BmpColour> tooMany(257);
  // Six indices, the right count for three by two, so the 3 is what gets this image refused.
  const std::uint8_t pastPalette[] = {1, 0, 3, 2, 2, 1};
  const struct {
    const char* what;
    PaletteBmpImage image;
  } cases[] = {
      {"negative width", {-3, 2, kPalette, kIndices}},
      {"fewer pixels than the size", {3, 3, kPalette, kIndices}},
      {"no palette", {3, 2, {}, kIndices}},
      {"more than 256 colours", {3, 2, tooMany, kIndices}},
      {"an index past the palette", {3, 2, kPalette, pastPalette}},
  };
  // Each case spoils one property of the valid image and leaves the others as they were.
  for (const auto& c : cases) {
    EXPECT_THROW(EncodePaletteBmp(c.image), std::invalid_argument) << c.what;
  }
}

}  // namespace
}  // namespace merrow::formats
