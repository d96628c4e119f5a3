/*
 * Checks the lever arithmetic with the real lever table and the background's height of 178 pixels.
 * One group follows mouse rows to key values, first at chosen rows, then over a wide sweep, then
 * at the limits of the integer range and with no height at all. The other follows variables to the
 * value the slider shows. The functions keep no state, so the cases can run in any order.
 */
#include "gauges/instruments/throttle/lever_logic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "gauges/instruments/throttle/throttle_quadrant.h"
#include "tests/support/named_case.h"

namespace merrow::throttle {
namespace {

using test_support::PrintTo;

constexpr std::int32_t kImageHeight = 178;  // the background's height

struct RowCase {
  const char* name;
  std::size_t lever;  // index into kLevers
  std::int32_t pointY;
  std::int32_t value;
};

class LeverKeyValueAt178 : public testing::TestWithParam<RowCase> {};

// Left outer has a travel of 178 * 0.27 = 48.06 pixels. Row 0 is 48 whole rows from its end, and
// 48 * 16383 / 48.06 = 16362.5 gives 16362; row 50 is past the end and is held at 0.
TEST_P(LeverKeyValueAt178, SendsTheValueOfTheRow) {
  const RowCase& c = GetParam();
  const Lever& lever = kLevers[c.lever];
  EXPECT_EQ(LeverKeyValue(kImageHeight, lever.travelFactor, c.pointY), c.value);
}

// Tops and bottoms of every rectangle; the last row of each is its height less one.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeverKeyValueAt178,
    testing::Values(
        RowCase{"left_outer_top", 0, 0, 16362}, RowCase{"left_outer_bottom", 0, 50, 0},
        RowCase{"left_middle_top", 1, 0, 16227}, RowCase{"left_middle_bottom", 1, 67, 0},
        RowCase{"left_inner_top", 2, 0, 16267}, RowCase{"left_inner_bottom", 2, 75, 214},
        RowCase{"right_inner_top", 3, 0, 16227}, RowCase{"right_inner_bottom", 3, 75, 0},
        RowCase{"right_middle_top", 4, 0, 16267}, RowCase{"right_middle_bottom", 4, 67, 1926},
        RowCase{"right_outer_top", 5, 0, 16362}, RowCase{"right_outer_bottom", 5, 50, 0},
        // Truncating the distance first: one row above the travel's end.
        RowCase{"right_inner_last_live_row", 3, 66, 242},
        RowCase{"left_inner_middle_row", 2, 38, 8133}),
    test_support::CaseName());

// The rectangle is taller than the travel of 178 * 0.38 = 67.64 pixels. At row 67 the remaining
// 0.64 truncates to 0, and further down the distance turns negative and is clamped.
TEST(LeverKeyValue, TheRightInnerLeverSendsZeroFromRow67Down) {
  const Lever& rightInner = kLevers[3];
  ASSERT_EQ(rightInner.mouseBox.height, 76);
  for (std::int32_t y = 67; y < rightInner.mouseBox.height; ++y) {
    EXPECT_EQ(LeverKeyValue(kImageHeight, rightInner.travelFactor, y), 0) << "row " << y;
  }
}

// The sweep goes 200 rows past both edges of each rectangle, where a drag could lead, and starts
// from the top value as the upper bound for the first row.
TEST(LeverKeyValue, FallsRowByRowAndStaysWithinTheLeversRange) {
  for (const Lever& lever : kLevers) {
    std::int32_t previous = kLeverTop;
    for (std::int32_t y = -200; y < lever.mouseBox.height + 200; ++y) {
      const std::int32_t value = LeverKeyValue(kImageHeight, lever.travelFactor, y);
      ASSERT_GE(value, 0) << lever.name << " row " << y;
      ASSERT_LE(value, kLeverTop) << lever.name << " row " << y;
      ASSERT_LE(value, previous) << lever.name << " row " << y;
      previous = value;
    }
    // A point above the travel is held at the top: 16383, never 16384.
    EXPECT_EQ(LeverKeyValue(kImageHeight, lever.travelFactor, -1), kLeverTop) << lever.name;
  }
}

TEST(LeverKeyValue, FarPointsAndAnImageWithoutHeightStayInRange) {
  constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
  // Far enough that a 32-bit product of the distance and 16383 would overflow.
  EXPECT_EQ(LeverKeyValue(kImageHeight, 0.43, -200000), kLeverTop);
  // Here the distance itself exceeds 32 bits and is held at the highest integer before scaling.
  EXPECT_EQ(LeverKeyValue(kImageHeight, 0.43, kLowest), kLeverTop);
  EXPECT_EQ(LeverKeyValue(kImageHeight, 0.43, kHighest), 0);
  // The travel is about 923417968.21 pixels; dropping the fraction leaves the quotient just under
  // 16383, which truncates to 16382.
  EXPECT_EQ(LeverKeyValue(kHighest, 0.43, 0), 16382);
  // No travel: nothing to divide by.
  EXPECT_EQ(LeverKeyValue(0, 0.43, 0), 0);
  // Row 0 gave 0 / 0, a NaN taken as 0. Row 5 gives minus infinity, held at 0, and row -5 plus
  // infinity, held at 16383.
  EXPECT_EQ(LeverKeyValue(0, 0.43, 5), 0);
  EXPECT_EQ(LeverKeyValue(0, 0.43, -5), kLeverTop);
}

struct DisplayCase {
  const char* name;
  double variable;
  double shown;
};

class LeverDisplay : public testing::TestWithParam<DisplayCase> {};

// The display ends at 16384, one above the highest key value, so 16383 passes unchanged and
// 16384.5 is cut.
TEST_P(LeverDisplay, HoldsTheKnobBetweenTheEnds) {
  EXPECT_EQ(LeverDisplayValue(GetParam().variable), GetParam().shown);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, LeverDisplay,
    testing::Values(DisplayCase{"zero", 0.0, 0.0}, DisplayCase{"idle_and_a_bit", 0.25, 0.25},
                    DisplayCase{"half", 8191.5, 8191.5}, DisplayCase{"full", 16383.0, 16383.0},
                    DisplayCase{"the_display_top", 16384.0, 16384.0},
                    DisplayCase{"just_above", 16384.5, 16384.0},
                    DisplayCase{"far_above", 20000.0, 16384.0},
                    DisplayCase{"infinitely_above", kInfinity, 16384.0},
                    DisplayCase{"just_below", -0.5, 0.0}, DisplayCase{"reverse", -4096.0, 0.0},
                    DisplayCase{"infinitely_below", -kInfinity, 0.0}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::throttle
