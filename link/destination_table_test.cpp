/*
 * Checks that the table keeps reads in the order added, gives non-null destinations distinct
 * non-zero fields, and refuses reads beyond its capacity.
 */
#include "link/destination_table.h"

#include <gtest/gtest.h>

namespace merrow::link {
namespace {

TEST(DestinationTableTest, KeepsEachQueuedReadInOrderWithItsSize) {
  DestinationTable table;
  int a = 0;
  int b = 0;
  // A null destination gets field 0 but still takes an entry, so &a lands at index 1 and &b at
  // index 2.
  EXPECT_EQ(table.Add(nullptr, 4), 0u);
  const std::optional<std::uint32_t> fa = table.Add(&a, 4);
  const std::optional<std::uint32_t> fb = table.Add(&b, 2);
  ASSERT_TRUE(fa && fb);
  EXPECT_NE(*fa, 0u);
  EXPECT_NE(*fa, *fb);
  ASSERT_NE(table.Queued(2), nullptr);
  EXPECT_EQ(table.Queued(1)->destination, &a);
  EXPECT_EQ(table.Queued(1)->field, *fa);
  EXPECT_EQ(table.Queued(2)->sizeBytes, 2u);
  EXPECT_EQ(table.Queued(0)->field, 0u);
  EXPECT_EQ(table.Queued(3), nullptr);
  table.Clear();
  EXPECT_EQ(table.Queued(0), nullptr);
}

TEST(DestinationTableTest, AFullTableTakesNoMoreReads) {
  DestinationTable table;
  std::uint8_t byte = 0;
  for (std::uint32_t i = 0; i < DestinationTable::kCapacity; ++i) {
    ASSERT_TRUE(table.Add(&byte, 1)) << i;
  }
  // Repeated destinations each took an entry, so the table is full.
  EXPECT_FALSE(table.Add(&byte, 1));
}

}  // namespace
}  // namespace merrow::link
