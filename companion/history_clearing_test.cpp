/*
 * Drives one HistoryClearing through steps 0 to 120, then past the end and through a restart. The
 * step counter is checked along the way: it stops at 121, and Restart makes slot 0 the first
 * again.
 */
#include "companion/history_clearing.h"

#include <gtest/gtest.h>

namespace merrow::companion {
namespace {

TEST(HistoryClearingTest, TenSlotsPerStepFromSlotZeroThroughStep120ThenNothing) {
  HistoryClearing clearing;
  for (std::int32_t step = 0; step <= 120; ++step) {
    const auto slots = clearing.NextStep();
    ASSERT_TRUE(slots) << step;
    EXPECT_EQ(slots->first, 10u * static_cast<std::size_t>(step));
    EXPECT_EQ(slots->count, 10u);
    EXPECT_EQ(clearing.ClearStep(), step + 1);
  }
  EXPECT_FALSE(clearing.NextStep());
  EXPECT_EQ(clearing.ClearStep(), 121);
  clearing.Restart();
  EXPECT_EQ(clearing.ClearStep(), 0);
  EXPECT_EQ(clearing.NextStep()->first, 0u);
}

}  // namespace
}  // namespace merrow::companion
