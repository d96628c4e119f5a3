/*
 * Builds small bitmaps in memory and decodes them, checking that the storage variants give the
 * same pixels, that transparency depends on pure black alone, and that damaged headers or
 * shortened data raise BitmapError.
 */
#include "sim/render/bitmap.h"

#include <gtest/gtest.h>

#include "sim/render/test_bitmaps.h"

namespace merrow::sim::render {
namespace {

const std::map<char, Pixel> kColours = {
    {'r', {255, 0, 0, 255}}, {'g', {0, 255, 0, 255}}, {'n', {1, 1, 1, 255}}};
// The two rows differ, so a decoder that mixed up their order would show it: the last column is
// green above and red below.
const std::vector<std::string> kRows = {"r.g", "gnr"};

TEST(DecodeBitmapTest, ReadsEveryStorageOfTheSameRowsAlike) {
  for (const bool withFileHeader : {false, true}) {
    for (const bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "file header " << withFileHeader << ", top down " << topDown);
      const PaletteBitmap bitmap =
          DecodeBitmap(MakeBmpBytes(kRows, kColours, withFileHeader, topDown));
      ASSERT_EQ(bitmap.width(), 3);
      ASSERT_EQ(bitmap.height(), 2);
      EXPECT_EQ(bitmap.At(0, 0), (Pixel{255, 0, 0, 255}));
      EXPECT_EQ(bitmap.At(2, 0), (Pixel{0, 255, 0, 255}));
      EXPECT_EQ(bitmap.At(2, 1), (Pixel{255, 0, 0, 255}));
    }
  }
}

TEST(DecodeBitmapTest, OnlyPureBlackIsTransparent) {
  const PaletteBitmap bitmap = DecodeBitmap(MakeBmpBytes(kRows, kColours));
  EXPECT_FALSE(bitmap.Opaque(1, 0));
  EXPECT_EQ(bitmap.At(1, 0).a, 0);
  EXPECT_TRUE(bitmap.Opaque(1, 1));  // (1, 1, 1) is the near-black the windows use
  EXPECT_EQ(bitmap.At(1, 1), (Pixel{1, 1, 1, 255}));
  // Column 3 is the first one past a width of 3.
  EXPECT_FALSE(bitmap.Opaque(3, 0));  // outside
}

TEST(DecodeBitmapTest, RefusesWhatIsNotAnUncompressed8BitBitmap) {
  const std::vector<std::uint8_t> good = MakeBmpBytes(kRows, kColours);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  // Each case changes one header field of a good bitmap, at the offset from which DecodeBitmap
  // reads that field.
  for (const Case& c :
       {Case{"24 bits per pixel", 14, 24}, Case{"RLE8", 16, 1}, Case{"header size 12", 0, 12},
        Case{"zero width", 4, 0}, Case{"palette of 300", 33, 1}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = good;
    bytes[c.at] = c.value;
    // The count needs two bytes: 1 * 256 + 44 = 300.
    if (c.at == 33) bytes[32] = 44;
    EXPECT_THROW(DecodeBitmap(bytes), BitmapError);
  }
  // The cuts end inside the headers, before the palette's end, and one byte short. That last byte
  // is only row padding, since 3 pixels are stored in 4 bytes, yet its absence is refused.
  for (std::size_t cut : {std::size_t{10}, std::size_t{45}, good.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_THROW(DecodeBitmap(std::span(good).first(cut)), BitmapError);
  }
}

}  // namespace
}  // namespace merrow::sim::render
