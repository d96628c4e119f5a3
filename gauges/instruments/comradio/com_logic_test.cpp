#include "gauges/instruments/comradio/com_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/named_case.h"

namespace merrow::comradio {
namespace {

using test_support::PrintTo;

// The drums after each update once the frequency word changed from one to the other.
std::vector<DrumValues> Roll(std::uint32_t from, std::uint32_t to, int updates) {
  ComDrums drums;
  UpdateComDrums(drums, from);
  std::vector<DrumValues> shown;
  for (int i = 0; i < updates; ++i) {
    UpdateComDrums(drums, to);
    shown.push_back(drums.display);
  }
  return shown;
}

struct RollCase {
  std::string name;
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::vector<DrumValues> expected;  // after each update
};

class ComRoll : public testing::TestWithParam<RollCase> {};

TEST_P(ComRoll, DrumsMoveAsLinkedPairs) {
  const RollCase& c = GetParam();
  const std::vector<DrumValues> got = Roll(c.from, c.to, static_cast<int>(c.expected.size()));
  for (std::size_t update = 0; update < got.size(); ++update) {
    for (std::size_t drum = 0; drum < kDrumCount; ++drum) {
      EXPECT_NEAR(got[update][drum], c.expected[update][drum], 1e-9)
          << "update " << update + 1 << ", drum " << drum + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ComRoll,
    testing::Values(
        // SA 19.33, 19.66, 19.99, then 20: the tens drum turns over the units drum's last tenth.
        RollCase{"OneNineteenToOneTwenty",
                 0x1900,
                 0x2000,
                 {{1, 1.33, 9.33, 0, 0},
                  {1, 1.66, 9.66, 0, 0},
                  {1, 1.99, 9.99, 0, 0},
                  {1, 2, 0, 0, 0},
                  {1, 2, 0, 0, 0}}},
        RollCase{
            "OneTwentyToOneNineteen",
            0x2000,
            0x1900,
            {{1, 1.67, 9.67, 0, 0}, {1, 1.34, 9.34, 0, 0}, {1, 1.01, 9.01, 0, 0}, {1, 1, 9, 0, 0}}},
        // Not over the last tenth: the tens drum stays.
        RollCase{"OneTwentyToOneTwentyOne",
                 0x2000,
                 0x2100,
                 {{1, 2, 0.33, 0, 0}, {1, 2, 0.66, 0, 0}, {1, 2, 0.99, 0, 0}, {1, 2, 1, 0, 0}}},
        // B is 100 for one update; SB passes 99 on the first move and is set to 0.
        RollCase{
            "PointNineSevenFiveToPointZero", 0x2097, 0x2000, {{1, 2, 0, 0, 0}, {1, 2, 0, 0, 0}}},
        // SB set to 99 is within 1.6 of 97.5.
        RollCase{"PointZeroToPointNineSevenFive",
                 0x2000,
                 0x2097,
                 {{1, 2, 0, 9, 7.5}, {1, 2, 0, 9, 7.5}}},
        // A 25 kHz step: one move of 1.67, then within 1.6; the tenths drum turns over the
        // second half of the hundredths drum's travel.
        RollCase{"PointZeroSevenFiveToPointOne",
                 0x2007,
                 0x2010,
                 {{1, 2, 0, 0.834, 9.17}, {1, 2, 0, 1, 0}}},
        RollCase{"PointOneToPointZeroSevenFive",
                 0x2010,
                 0x2007,
                 {{1, 2, 0, 0.666, 8.33}, {1, 2, 0, 0, 7.5}}},
        RollCase{"PointZeroTwoFiveToPointZeroFive",
                 0x2002,
                 0x2005,
                 {{1, 2, 0, 0, 4.17}, {1, 2, 0, 0, 5}}}),
    test_support::CaseName());

TEST(ComLogic, TheFirstUpdateShowsTheFrequencyAtOnce) {
  ComDrums drums;
  UpdateComDrums(drums, 0x2397);
  EXPECT_EQ(drums.display, (DrumValues{1, 2, 3, 9, 7.5}));
  EXPECT_EQ(drums.wholeShown, 23.0);
  EXPECT_EQ(drums.fractionShown, 97.5);
  UpdateComDrums(drums, 0x3652);
  EXPECT_NE(drums.display, (DrumValues{1, 3, 6, 5, 2.5})) << "rolls from now on";
  ComDrums other;
  UpdateComDrums(other, 0x3652);
  EXPECT_EQ(other.display, (DrumValues{1, 3, 6, 5, 2.5}));
}

TEST(ComLogic, OnlyTwoAndSevenBecomeChannelHalves) {
  const struct {
    std::uint32_t word;
    double hundredths;
  } cases[] = {{0x2000, 0}, {0x2002, 2.5}, {0x2005, 5}, {0x2007, 7.5}, {0x2003, 3}, {0x2009, 9}};
  for (const auto& c : cases) {
    ComDrums drums;
    UpdateComDrums(drums, c.word);
    EXPECT_EQ(drums.display[4], c.hundredths) << std::hex << c.word;
  }
}

TEST(ComLogic, TheTensAreTheWholeWordAboveBitTwelve) {
  ComDrums drums;
  UpdateComDrums(drums, 0x12345);
  EXPECT_EQ(drums.display[1], 0x12);
  EXPECT_EQ(drums.wholeShown, 0x12 * 10 + 3);
}

}  // namespace
}  // namespace merrow::comradio
