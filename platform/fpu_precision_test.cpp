/*
 * Checks that DoublePrecisionScope gives 53-bit results whatever precision the host left, and puts
 * the host's control word back. The probe is a sum that truncates to a different integer when it
 * is computed with more bits.
 */
#include "platform/fpu_precision.h"

#include <gtest/gtest.h>

namespace merrow::platform {
namespace {

// 13.7 + 58.2 + 97.1 is exactly 169 in 8-byte arithmetic and just below it with a 64-bit
// mantissa; volatile keeps the compiler from folding it.
double SumOfThree() {
  volatile double a = 13.7;
  volatile double b = 58.2;
  volatile double c = 97.1;
  const double sum = a + b + c;
  return sum;
}

// Truncation makes the tiny difference visible: a sum just below 169 becomes 168.
int TruncatedSum() {
  return static_cast<int>(SumOfThree());
}

TEST(DoublePrecisionScope, GivesEightByteResultsAndRestoresTheHostsWord) {
  for (const X87Precision host :
       {X87Precision::Single24, X87Precision::Double53, X87Precision::Extended64}) {
    SetX87Precision(host);
    // The whole word is compared later, not only its precision bits.
    const std::uint16_t hostWord = X87ControlWord();
    {
      DoublePrecisionScope scope;
      EXPECT_EQ(CurrentX87Precision(), X87Precision::Double53);
      EXPECT_EQ(TruncatedSum(), 169);
    }
    EXPECT_EQ(X87ControlWord(), hostWord);
  }
  // The control word outlives the test, so later tests get 53 bits again.
  SetX87Precision(X87Precision::Double53);
}

#if defined(__i386__)
TEST(DoublePrecisionScope, WithoutItTheHostsPrecisionChangesTheResult) {
  SetX87Precision(X87Precision::Extended64);
  EXPECT_EQ(CurrentX87Precision(), X87Precision::Extended64);
  EXPECT_EQ(TruncatedSum(), 168);
  SetX87Precision(X87Precision::Double53);
}
#endif

}  // namespace
}  // namespace merrow::platform
