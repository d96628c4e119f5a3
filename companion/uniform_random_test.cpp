/*
 * Checks that draws stay within [0, 1) and that the seed alone decides their sequence.
 */
#include "companion/uniform_random.h"

#include <gtest/gtest.h>

#include <vector>

namespace merrow::companion {
namespace {

TEST(MersenneTwisterRandomTest, DrawsFromZeroToBelowOneAndRepeatsForTheSameSeed) {
  MersenneTwisterRandom random;
  random.Seed(45296);
  std::vector<double> first;
  for (int draw = 0; draw < 1000; ++draw) {
    const double number = random.Next();
    ASSERT_GE(number, 0.0);
    ASSERT_LT(number, 1.0);
    first.push_back(number);
  }
  // Seeding again restarts the engine, so all 1000 numbers must return exactly, in the same order.
  random.Seed(45296);
  for (const double number : first) ASSERT_EQ(random.Next(), number);
  random.Seed(45297);
  EXPECT_NE(random.Next(), first[0]);
}

}  // namespace
}  // namespace merrow::companion
