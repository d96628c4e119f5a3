/*
 * Checks the throttle pictures after Quantize has turned them into palette bitmaps, so
 * transparency means palette index 0 and colours are read back through the palette. The background
 * and middle levers are checked pixel by pixel, while the four drawn levers are probed at a few
 * telling points. Colours are matched by loose ranges, which leaves room for changes in shading.
 */
#include "tools/gaugeart/throttle_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/named_case.h"
#include "tools/gaugeart/palette_bitmap.h"

namespace merrow::tools {
namespace {

using test_support::PrintTo;

bool IsRed(const Rgb& c) {
  return c.r >= 120 && c.g * 3 < c.r && c.b * 3 < c.r;
}

// Only neighbouring channels are compared, which lets the slightly blue tint of the stalk's metal
// pass. The floor on red keeps near-black pixels from counting as grey.
bool IsGrey(const Rgb& c) {
  return std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 20 && c.r > 60;
}

// Indices lie row after row, width entries to a row. The caller must keep x and y inside the
// bitmap, as nothing here checks them.
bool Transparent(const PaletteBitmap& bitmap, int x, int y) {
  return bitmap.indices[static_cast<std::size_t>(y * bitmap.width + x)] == 0;
}

TEST(ThrottleArt, BackgroundAndMiddleLeversAreWhollyTransparent) {
  for (const PictureSize size :
       {kThrottleBackgroundSize, kLeftMiddleLeverSize, kRightMiddleLeverSize}) {
    const PaletteBitmap bitmap = Quantize(DrawTransparent(size));
    ASSERT_EQ(bitmap.width, size.width);
    ASSERT_EQ(bitmap.height, size.height);
    EXPECT_EQ(std::count(bitmap.indices.begin(), bitmap.indices.end(), 0),
              static_cast<long>(bitmap.indices.size()))
        << size.width << " x " << size.height;
  }
}

struct LeverCase {
  const char* name;
  PictureSize size;
  // Chooses both the drawing function and the knob colour expected: true for the red inner lever,
  // false for the grey outer one.
  bool inner;
};

class ThrottleLeverArt : public testing::TestWithParam<LeverCase> {};

// A knob across the top, centred, on a metal stalk that reaches the bottom edge; beside the
// stalk, and in the corners, the panel shows through.
TEST_P(ThrottleLeverArt, IsAKnobOnAStalk) {
  const LeverCase& c = GetParam();
  const PaletteBitmap lever = Quantize(c.inner ? DrawInnerLever(c.size) : DrawOuterLever(c.size));
  ASSERT_EQ(lever.width, c.size.width);
  ASSERT_EQ(lever.height, c.size.height);
  const int middle = c.size.width / 2;
  const int bottom = c.size.height - 1;

  // The knob centres lie at heights 11 (outer) and 10 (inner), so row 10 falls on the knob for
  // both kinds.
  const Rgb knob = lever.At(middle, 10);
  EXPECT_TRUE(c.inner ? IsRed(knob) : IsGrey(knob))
      << int{knob.r} << " " << int{knob.g} << " " << int{knob.b};
  // Both rows lie below the knob. The lower one stays just above the foot, where StalkColour
  // darkens the last 6 units: in a bitmap 60 high it is row 52, and the stalk ends at 59.5.
  for (const int y : {c.size.height / 2, c.size.height - 8}) {
    const Rgb stalk = lever.At(middle, y);
    EXPECT_TRUE(IsGrey(stalk)) << "stalk at row " << y;
    EXPECT_TRUE(Transparent(lever, 1, y)) << "left of the stalk at row " << y;
    EXPECT_TRUE(Transparent(lever, c.size.width - 2, y)) << "right of the stalk at row " << y;
  }
  // Only opacity is asked for here, because the darkened foot need not reach the brightness IsGrey
  // wants.
  EXPECT_FALSE(Transparent(lever, middle, bottom)) << "the stalk reaches the bottom";
  EXPECT_TRUE(Transparent(lever, 0, 0));
  EXPECT_TRUE(Transparent(lever, c.size.width - 1, 0));
  EXPECT_TRUE(Transparent(lever, 0, bottom));
  EXPECT_TRUE(Transparent(lever, c.size.width - 1, bottom));
}

INSTANTIATE_TEST_SUITE_P(Levers, ThrottleLeverArt,
                         testing::Values(LeverCase{"left_outer", kLeftOuterLeverSize, false},
                                         LeverCase{"right_outer", kRightOuterLeverSize, false},
                                         LeverCase{"left_inner", kLeftInnerLeverSize, true},
                                         LeverCase{"right_inner", kRightInnerLeverSize, true}),
                         test_support::CaseName());

}  // namespace
}  // namespace merrow::tools
