#include "tools/gaugeart/pixel_font.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace merrow::tools {
namespace {

constexpr Colour kInk{1.0, 1.0, 1.0};
constexpr Colour kShadow{0.2, 0.2, 0.2};

TEST(PixelFont, TextIsCentredOnItsColumn) {
  EXPECT_EQ(PixelTextWidth(""), 0);
  EXPECT_EQ(PixelTextWidth("L"), 5);
  EXPECT_EQ(PixelTextWidth("LOW FUEL"), 47);

  RgbPicture picture(21, 9);
  DrawPixelText(picture, 10, 1, "L", kInk);
  // "L" is its first column from top to bottom and its last row: columns 8 to 12, rows 1 to 7.
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 21; ++x) {
      const bool ink = (x == 8 && y >= 1 && y <= 7) || (y == 7 && x >= 8 && x <= 12);
      EXPECT_EQ(picture.Opaque(x, y), ink) << x << "," << y;
    }
  }
}

// With centre 5 the letter starts at column 3. The stem pixel (3, 6) casts its shadow on (4, 7),
// which belongs to the foot and must stay ink.
TEST(PixelFont, ShadowFallsDownRightAndNeverOverTheLetter) {
  RgbPicture picture(12, 10);
  DrawPixelText(picture, 5, 1, "L", kInk, kShadow);
  const Rgb ink = picture.At(3, 1);
  const Rgb shadow = picture.At(4, 2);
  EXPECT_EQ(ink, (Rgb{255, 255, 255}));
  // 0.2 * 255 = 51.
  EXPECT_EQ(shadow, (Rgb{51, 51, 51}));
  EXPECT_EQ(picture.At(4, 7), ink) << "the foot, where the stem's shadow would fall";
  EXPECT_EQ(picture.At(8, 8), shadow) << "under the foot's end";
  EXPECT_FALSE(picture.Opaque(3, 8)) << "nothing left of the letter";
}

TEST(PixelFont, DescendersHangBelowTheLine) {
  RgbPicture picture(9, 12);
  DrawPixelText(picture, 4, 1, "g", kInk);
  // The g's tail takes the two rows under the seven on the baseline, rows 8 and 9 here: its
  // sides, then its foot.
  EXPECT_TRUE(picture.Opaque(2, 8));
  EXPECT_TRUE(picture.Opaque(6, 8));
  EXPECT_TRUE(picture.Opaque(4, 9));
  EXPECT_FALSE(picture.Opaque(2, 9));
  for (int x = 0; x < 9; ++x) EXPECT_FALSE(picture.Opaque(x, 10)) << x;
}

TEST(PixelFont, TextIsWindows1252AndCharactersOutsideTheFontAreRefused) {
  RgbPicture picture(20, 12);
  EXPECT_NO_THROW(PixelTextWidth("DUMP/FUEL 0123456789 -. Qty"));
  EXPECT_NO_THROW(DrawPixelText(picture, 10, 1, "\x80\xE4", kInk)) << "the euro sign and a-umlaut";
  EXPECT_THROW(PixelTextWidth("\xB1"), std::invalid_argument) << "plus-minus";
  EXPECT_THROW(DrawPixelText(picture, 10, 1, "A\tB", kInk), std::invalid_argument);
}

}  // namespace
}  // namespace merrow::tools
