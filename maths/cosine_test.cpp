#include "maths/cosine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace merrow::maths {
namespace {

std::uint64_t BitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double FromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The correctly rounded results, from mpmath at 3000 bits.
TEST(Cosine, RoundsCorrectlyAcrossTheRanges) {
  const struct {
    double argument;
    std::uint64_t bits;
  } cases[] = {
      {0.0, 0x3FF0000000000000},
      {-0.0, 0x3FF0000000000000},
      {FromBits(1), 0x3FF0000000000000},
      {1e-8, 0x3FF0000000000000},
      {1.0, 0x3FE14A280FB5068C},
      {-1.0, 0x3FE14A280FB5068C},
      {3.796091123087667, 0xBFE963268B572492},
      // pi/2 and pi as doubles: the first cosine is the small gap to the true pi/2.
      {1.5707963267948966, 0x3C91A62633145C07},
      {3.141592653589793, 0xBFF0000000000000},
      {1e22, 0x3FE0BE2CEF01C8F4},
      {-1e22, 0x3FE0BE2CEF01C8F4},
      {1.7976931348623157e308, 0xBFEFFFE62ECFAB75},
      // The double nearest a multiple of pi/2 of all, 62 bits away from it.
      {6381956970095103 * 0x1p797, 0xBC214AE72E6BA22F},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(BitsOf(Cosine(one.argument)), one.bits) << one.argument;
  }
}

TEST(Cosine, HasNoValueAtInfinityAndKeepsANaN) {
  EXPECT_TRUE(std::isnan(Cosine(HUGE_VAL)));
  EXPECT_TRUE(std::isnan(Cosine(-HUGE_VAL)));
  EXPECT_TRUE(std::isnan(Cosine(std::nan(""))));
}

}  // namespace
}  // namespace merrow::maths
