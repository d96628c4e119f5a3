/*
 * Pins down when WaterGlue answers 16383 for the flaps and when 0, and which heading it remembers
 * afterwards. Each reading case takes a fresh object through two calls: the first plants a
 * previous heading, the second gets the reading under test. The speed band and the calm test are
 * also checked on their own, around the values where their answers change.
 */
#include "companion/water_glue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;

// The 32-bit range is one full circle: 2^32 / 360 is about 11930464.7, so a change of 11930464
// still counts as held and 11930465 as turned.
constexpr std::int32_t kOneDegree = 11930465;  // just above one degree of heading

struct GlueCase {
  const char* name;
  std::int32_t previousHeading;
  GlueReading reading;
  std::int32_t flaps;
  std::int32_t previousAfter;
};

class WaterGlueTest : public ::testing::TestWithParam<GlueCase> {};

TEST_P(WaterGlueTest, FullFlapsOnlyInTheBandInACalmWithTheHeadingHeld) {
  const GlueCase& c = GetParam();
  WaterGlue glue;
  glue.Flaps({20 * 65536, std::uint16_t{0}, c.previousHeading});
  // Stops the case if the first call stored no heading, since the second answer depends on it.
  ASSERT_EQ(glue.PrevHeading(), c.previousHeading);
  EXPECT_EQ(glue.Flaps(c.reading), c.flaps);
  EXPECT_EQ(glue.PrevHeading(), c.previousAfter);
}

// From 2147483000 to -2147483000 is a turn of just 1296 units once the difference wraps in 32
// bits. The last two cases carry no heading and must leave the stored 100 alone.
INSTANTIATE_TEST_SUITE_P(
    Readings, WaterGlueTest,
    ::testing::Values(
        GlueCase{"Held",
                 100,
                 {20 * 65536, std::uint16_t{5}, 100 + kOneDegree - 1},
                 16383,
                 100 + kOneDegree - 1},
        GlueCase{
            "Turned", 100, {20 * 65536, std::uint16_t{0}, 100 + kOneDegree}, 0, 100 + kOneDegree},
        GlueCase{"HoldingSouthAcross180",
                 2147483000,
                 {17 * 65536, std::uint16_t{0}, -2147483000},
                 16383,
                 -2147483000},
        GlueCase{
            "OutOfBandKeepsThePrevious", 100, {16 * 65536, std::nullopt, std::nullopt}, 0, 100},
        GlueCase{
            "WindyKeepsThePrevious", 100, {29 * 65536, std::uint16_t{6}, std::nullopt}, 0, 100}),
    test_support::CaseName());

struct BandCase {
  const char* name;
  std::int32_t groundSpeed;
  bool inBand;
};

class GlueSpeedBandTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(GlueSpeedBandTest, From17To29MetresPerSecondRoundedHalfToEven) {
  EXPECT_EQ(WaterGlue::SpeedInBand(GetParam().groundSpeed), GetParam().inBand);
}

// 33 * 32768 is 16.5 in units of 1/65536 and goes to the even 16, outside the band; one unit more
// rounds to 17, inside.
INSTANTIATE_TEST_SUITE_P(Speeds, GlueSpeedBandTest,
                         ::testing::Values(BandCase{"V16AndAHalfIs16", 33 * 32768, false},
                                           BandCase{"JustAbove16AndAHalf", 33 * 32768 + 1, true},
                                           BandCase{"V29", 29 * 65536, true},
                                           BandCase{"V29AndAHalfIs30", 59 * 32768, false},
                                           BandCase{"Backwards20", -20 * 65536, false}),
                         test_support::CaseName());

TEST(WaterGlueCalmTest, CalmBelowSixKnots) {
  EXPECT_TRUE(WaterGlue::Calm(5));
  EXPECT_FALSE(WaterGlue::Calm(6));
  // The wind is unsigned: read as a signed 16-bit number, 0xFFFF would be -1 and pass for calm.
  EXPECT_FALSE(WaterGlue::Calm(0xFFFF));
}

}  // namespace
}  // namespace merrow::companion
