/*
 * Checks the hidden-bit decision for values at and close to zero, from flag words with that bit
 * set and clear.
 */
#include "gauges/instruments/smokelamp/smoke_lamp_logic.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace merrow::smokelamp {
namespace {

constexpr std::uint32_t kHidden = 0x40000000;

TEST(SmokeLampLogic, OnlyZeroHidesTheLitLampAndOtherFlagsStay) {
  const struct {
    double value;
    bool hidden;
  } cases[] = {{0.0, true},   {-0.0, true},  {1.0, false},
               {-0.5, false}, {0.25, false}, {1e-300, false}};
  for (const auto& c : cases) {
    // Each pair differs in bit 30 alone, so setting an absent bit and clearing a present one are
    // both exercised.
    for (const std::uint32_t before : {0x4003u, 0x4003u | kHidden, 0xBFFFFFFFu, 0xFFFFFFFFu}) {
      const std::uint32_t after = LitLampImageFlags(c.value, before);
      EXPECT_EQ((after & kHidden) != 0, c.hidden) << c.value << " from " << std::hex << before;
      EXPECT_EQ(after & ~kHidden, before & ~kHidden) << c.value << " from " << std::hex << before;
    }
  }
}

}  // namespace
}  // namespace merrow::smokelamp
