#include "link/destination_table.h"

#include <gtest/gtest.h>

namespace merrow::link {
namespace {

TEST(DestinationTableTest, NullIsZeroAndEveryDestinationComesBack) {
  DestinationTable table;
  int a = 0;
  int b = 0;
  EXPECT_EQ(table.Encode(nullptr), 0u);
  const std::uint32_t fa = table.Encode(&a);
  const std::uint32_t fb = table.Encode(&b);
  EXPECT_NE(fa, 0u);
  EXPECT_NE(fa, fb);
  EXPECT_EQ(table.Decode(fa), &a);
  EXPECT_EQ(table.Decode(fb), &b);
  EXPECT_EQ(table.Decode(0), nullptr);
}

}  // namespace
}  // namespace merrow::link
