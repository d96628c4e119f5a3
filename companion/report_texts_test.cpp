/*
 * Checks the composed position and weather texts against complete expected strings, one table of
 * cases for each function. Each table feeds a single parameterized test, so a new case needs only
 * a new entry. The position cases cover both signs, zero and the ends of the longitude range; the
 * weather cases sit mostly on either side of a bound in the lookup tables or of a rounding step,
 * with the other readings at 0 so that one piece changes at a time.
 */
#include "companion/report_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;
struct PositionCase {
  const char* name;
  // The braces give latitude first, then longitude. Negative numbers are cast to unsigned, which
  // yields the two's complement pattern the reading holds.
  PositionReading position;
  // The trailing blank belongs to the expected text, as each coordinate ends with one.
  const char* text;
};

class PositionTextTest : public ::testing::TestWithParam<PositionCase> {};

// The end cases show the cutting and the sign rule. 1116863 units are just over 10.05 degrees, so
// 3 minutes are written as 03. 0x7FFFFFFF lies just below 180 degrees and gives 179.59 E, while
// 0x80000000 counts as negative and gives 180.00 W. 0xFFFFFFFF is one unit below zero: the degrees
// and minutes are 0, but the letter is still S or W.
TEST_P(PositionTextTest, WholeDegreesAndMinutesWithTheHemisphere) {
  EXPECT_EQ(ComposePositionText(GetParam().position), GetParam().text);
}

// 5946596 units are 53.51 degrees of latitude, 98545639 units 8.26 degrees of longitude.
INSTANTIATE_TEST_SUITE_P(
    Coordinates, PositionTextTest,
    ::testing::Values(
        PositionCase{"WorkedExample", {5946596, 98545639}, "Standort 53.30 N 8.15 E "},
        PositionCase{"SouthAndWest",
                     {static_cast<std::uint32_t>(-5946596), static_cast<std::uint32_t>(-98545639)},
                     "Standort 53.30 S 8.15 W "},
        PositionCase{"Equator", {0, 0}, "Standort 0.00 N 0.00 E "},
        PositionCase{"SmallestSouthAndWest", {0xFFFFFFFF, 0xFFFFFFFF}, "Standort 0.00 S 0.00 W "},
        PositionCase{"MinutesWithLeadingZero", {1116863, 0}, "Standort 10.03 N 0.00 E "},
        PositionCase{"ThreeDigitDegreesWest", {0, 0x80000000}, "Standort 0.00 N 180.00 W "},
        PositionCase{"ThreeDigitDegreesEast", {0, 0x7FFFFFFF}, "Standort 0.00 N 179.59 E "}),
    test_support::CaseName());

struct WeatherCase {
  const char* name;
  // The cases fill this by position, so reordering the fields of WeatherReading would silently
  // change their meaning. The precipitation rate comes before its kind.
  WeatherReading weather;
  const char* text;
};

class WeatherTextTest : public ::testing::TestWithParam<WeatherCase> {};

// Direction 2048 is exactly 11.25 degrees and already belongs to NNO, as sector bounds are
// exclusive; 2047 is still N. In the same way 63488 is 348.75 degrees and returns to N. Force and
// cover bounds are inclusive, so 63 knots give 11 and 64 give 12, and cover 3276 is still klar.
// Visibility 1049 and 1051 both give 11, since adding 50 puts them at 1099 and 1101.
TEST_P(WeatherTextTest, WindCloudsPrecipitationAndVisibility) {
  // Comparing the whole string also checks the order of the pieces and that an absent piece leaves
  // no stray comma or blank.
  EXPECT_EQ(ComposeWeatherText(GetParam().weather), GetParam().text);
}

// visibility, wind knots, wind direction (65536 = 360 degrees), cover, kind, rate, kind.
INSTANTIATE_TEST_SUITE_P(
    Weather, WeatherTextTest,
    ::testing::Values(
        WeatherCase{"WorkedExampleWind",
                    {1000, 8, 8192, 20000, 9, 2, 1},
                    "Wind NO 3, 3/10 bedeckt, cum., leichter Regen, Sicht 10 Sm. "},
        WeatherCase{"WorkedExampleCalm", {250, 0, 0, 0, 0, 0, 0}, "Stille klar, Sicht 3 Sm. "},
        WeatherCase{
            "CalmHasNoSectorNorForce", {0, 0, 16384, 0, 0, 0, 0}, "Stille klar, Sicht 0 Sm. "},
        WeatherCase{
            "JustBelowFirstSector", {0, 1, 2047, 0, 0, 0, 0}, "Wind N 1, klar, Sicht 0 Sm. "},
        WeatherCase{"FirstSectorEnd", {0, 1, 2048, 0, 0, 0, 0}, "Wind NNO 1, klar, Sicht 0 Sm. "},
        WeatherCase{"East", {0, 4, 16384, 0, 0, 0, 0}, "Wind O 2, klar, Sicht 0 Sm. "},
        WeatherCase{"SouthSouthWest", {0, 7, 38000, 0, 0, 0, 0}, "Wind SSW 3, klar, Sicht 0 Sm. "},
        WeatherCase{
            "JustBelowNorthAgain", {0, 15, 63487, 0, 0, 0, 0}, "Wind NNW 4, klar, Sicht 0 Sm. "},
        WeatherCase{
            "NorthAgainAt348_75", {0, 16, 63488, 0, 0, 0, 0}, "Wind N 5, klar, Sicht 0 Sm. "},
        WeatherCase{"TopDirection", {0, 27, 65535, 0, 0, 0, 0}, "Wind N 6, klar, Sicht 0 Sm. "},
        WeatherCase{"Force11", {0, 63, 0, 0, 0, 0, 0}, "Wind N 11, klar, Sicht 0 Sm. "},
        WeatherCase{"Force12At64", {0, 64, 0, 0, 0, 0, 0}, "Wind N 12, klar, Sicht 0 Sm. "},
        WeatherCase{"Force12AtMost", {0, 65535, 0, 0, 0, 0, 0}, "Wind N 12, klar, Sicht 0 Sm. "},
        WeatherCase{"Cover3276", {0, 0, 0, 3276, 0, 0, 0}, "Stille klar, Sicht 0 Sm. "},
        WeatherCase{"Cover3277", {0, 0, 0, 3277, 0, 0, 0}, "Stille 1/10 bedeckt, Sicht 0 Sm. "},
        WeatherCase{"Cover62259", {0, 0, 0, 62259, 0, 0, 0}, "Stille 9/10 bedeckt, Sicht 0 Sm. "},
        WeatherCase{"Cover65535", {0, 0, 0, 65535, 0, 0, 0}, "Stille 10/10 bedeckt, Sicht 0 Sm. "},
        WeatherCase{"Cirrus", {0, 0, 0, 0, 1, 0, 0}, "Stille klar, cirrus, Sicht 0 Sm. "},
        WeatherCase{"Stratus", {0, 0, 0, 0, 8, 0, 0}, "Stille klar, stratus, Sicht 0 Sm. "},
        WeatherCase{"OtherKind", {0, 0, 0, 0, 2, 0, 0}, "Stille klar, Sicht 0 Sm. "},
        WeatherCase{"Drizzle", {0, 0, 0, 0, 0, 1, 1}, "Stille klar, Nieselregen, Sicht 0 Sm. "},
        WeatherCase{"Showers", {0, 0, 0, 0, 0, 3, 1}, "Stille klar, Schauer, Sicht 0 Sm. "},
        WeatherCase{"HeavyRain", {0, 0, 0, 0, 0, 4, 1}, "Stille klar, starker Regen, Sicht 0 Sm. "},
        WeatherCase{"Downpour", {0, 0, 0, 0, 0, 5, 1}, "Stille klar, heftiger Regen, Sicht 0 Sm. "},
        WeatherCase{"RainAtRate0", {0, 0, 0, 0, 0, 0, 1}, "Stille klar, Sicht 0 Sm. "},
        WeatherCase{"RainAtRate6", {0, 0, 0, 0, 0, 6, 1}, "Stille klar, Sicht 0 Sm. "},
        WeatherCase{"SnowAtRate0", {0, 0, 0, 0, 0, 0, 2}, "Stille klar, Schneefall, Sicht 0 Sm. "},
        WeatherCase{"OtherPrecipitation", {0, 0, 0, 0, 0, 3, 3}, "Stille klar, Sicht 0 Sm. "},
        WeatherCase{"HalfToEvenUp", {1100, 0, 0, 0, 0, 0, 0}, "Stille klar, Sicht 12 Sm. "},
        WeatherCase{"BelowHalf", {1049, 0, 0, 0, 0, 0, 0}, "Stille klar, Sicht 11 Sm. "},
        WeatherCase{"AboveHalf", {1051, 0, 0, 0, 0, 0, 0}, "Stille klar, Sicht 11 Sm. "},
        WeatherCase{"HalfOfOne", {100, 0, 0, 0, 0, 0, 0}, "Stille klar, Sicht 2 Sm. "},
        WeatherCase{"MostVisibility", {65535, 0, 0, 0, 0, 0, 0}, "Stille klar, Sicht 656 Sm. "}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::companion
