#include "platform/fpu_precision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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
    const std::uint16_t hostWord = X87ControlWord();
    {
      DoublePrecisionScope scope;
      EXPECT_EQ(CurrentX87Precision(), X87Precision::Double53);
      EXPECT_EQ(TruncatedSum(), 169);
    }
    EXPECT_EQ(X87ControlWord(), hostWord);
  }
  SetX87Precision(X87Precision::Double53);
}

#if defined(__i386__)
TEST(DoublePrecisionScope, WithoutItTheHostsPrecisionChangesTheResult) {
  SetX87Precision(X87Precision::Extended64);
  EXPECT_EQ(CurrentX87Precision(), X87Precision::Extended64);
  EXPECT_EQ(TruncatedSum(), 168);
  SetX87Precision(X87Precision::Double53);
}

std::uint64_t BitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Work that raises exceptions: 1/10 and 2/3 are inexact (to nearest the first rounds up, the
// second down, so no other rounding gives both), 2/0 divides by zero, 1e300 * 1e300 overflows.
struct Raised {
  std::uint64_t tenth;
  std::uint64_t twoThirds;
  bool infinite;
};

constexpr std::uint64_t kNearestTenth = 0x3FB999999999999A;
constexpr std::uint64_t kNearestTwoThirds = 0x3FE5555555555555;

Raised WorkThatRaises() {
  volatile double one = 1.0;
  volatile double two = 2.0;
  volatile double three = 3.0;
  volatile double ten = 10.0;
  volatile double zero = 0.0;
  volatile double huge = 1e300;
  volatile double tenth = one / ten;
  volatile double twoThirds = two / three;
  volatile double pole = two / zero;
  volatile double overflow = huge * huge;
  return {BitsOf(tenth), BitsOf(twoThirds), pole > huge && overflow > huge};
}

constexpr std::uint16_t kUnitDefaultWord = 0x037F;
// The word the other tests run with: the unit's default at 53 bits.
constexpr std::uint16_t kTestsWord = 0x027F;

// A host leaves the word at any precision and rounding, with every exception masked or none,
// and its own flags raised or clear: inside the scope the word is the 8-byte one; afterwards
// the host has its own word and its own flags back, so no flag the work inside raised is
// pending for the host's next instruction to trap on. The word and flags after are read with
// the unit's no-wait instructions and cleared at once, so that a fault fails the test instead
// of trapping.
TEST(DoublePrecisionScope, SetsTheWholeWordAndGivesTheHostItsWordAndFlagsBack) {
  for (const X87Precision precision :
       {X87Precision::Single24, X87Precision::Double53, X87Precision::Extended64}) {
    for (const X87Rounding rounding :
         {X87Rounding::Nearest, X87Rounding::Down, X87Rounding::Up, X87Rounding::Zero}) {
      for (const std::uint16_t masks : {std::uint16_t{0x3F}, std::uint16_t{0x00}}) {
        for (const bool hostFlagRaised : {false, true}) {
          if (hostFlagRaised && masks != 0x3F) continue;  // it would trap the host itself
          const std::uint16_t hostWord = static_cast<std::uint16_t>(
              (kUnitDefaultWord & ~kX87ComputeMask) | static_cast<std::uint16_t>(precision) |
              static_cast<std::uint16_t>(rounding) | masks);
          SCOPED_TRACE(testing::Message() << "host word 0x" << std::hex << hostWord
                                          << (hostFlagRaised ? ", precision flag raised" : ""));
          ClearX87Exceptions();
          SetX87ControlWord(hostWord);
          if (hostFlagRaised) WorkThatRaises();
          const auto hostFlags = static_cast<std::uint16_t>(X87StatusWord() & kX87ExceptionMask);
          std::uint16_t inside = 0;
          Raised raised{};
          {
            const DoublePrecisionScope scope;
            inside = X87ControlWord();
            raised = WorkThatRaises();
          }
          const std::uint16_t after = X87ControlWord();
          const auto flagsAfter = static_cast<std::uint16_t>(X87StatusWord() & kX87ExceptionMask);
          ClearX87Exceptions();
          SetX87ControlWord(kTestsWord);
          EXPECT_EQ(inside, (kUnitDefaultWord & ~kX87ComputeMask) | kX87EntryBits);
          EXPECT_EQ(raised.tenth, kNearestTenth);
          EXPECT_EQ(raised.twoThirds, kNearestTwoThirds);
          EXPECT_TRUE(raised.infinite);
          EXPECT_EQ(after, hostWord);
          EXPECT_EQ(flagsAfter, hostFlags);
        }
      }
    }
  }
}

TEST(DoublePrecisionScope, WithoutItTheHostsRoundingChangesTheResult) {
  SetX87ControlWord(WithComputeBits(
      X87ControlWord(), static_cast<std::uint16_t>(
                            static_cast<std::uint16_t>(X87Precision::Double53) |
                            static_cast<std::uint16_t>(X87Rounding::Down) | kX87ExceptionMask)));
  EXPECT_EQ(CurrentX87Rounding(), X87Rounding::Down);
  EXPECT_EQ(WorkThatRaises().tenth, kNearestTenth - 1);
  ClearX87Exceptions();
  SetX87ControlWord(kTestsWord);
}
#endif

}  // namespace
}  // namespace merrow::platform
