/*
 * Drives Burnout through its public interface with scripted draws, so smoke and failure come out
 * the same on each run. Tests build a history by repeated TakeSamples calls, then check the smoke
 * result or pass the history to Fails. The inputs sit one unit either side of a limit, because the
 * sum, the floored odds and the draw count must all be exact there.
 */
#include "companion/burnout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

#include "companion/uniform_random.h"

namespace merrow::companion {
namespace {

// Hands out the given numbers in order and counts the calls, so a test can tell an engine that
// drew and survived from one that never drew.
class GivenDraws final : public UniformRandom {
 public:
  explicit GivenDraws(std::deque<double> numbers) : numbers_(std::move(numbers)) {}
  void Seed(std::uint32_t) override {}
  double Next() override {
    ++draws;
    // Once the list is used up each call gives 0.5, which fails an engine only when n is below 2.
    const double number = numbers_.empty() ? 0.5 : numbers_.front();
    if (!numbers_.empty()) numbers_.pop_front();
    return number;
  }
  int draws = 0;

 private:
  std::deque<double> numbers_;
};

// The 1201 calls overwrite every slot and bring HistoryIndex back to where it stood, so whatever
// was sampled before no longer counts.
void Fill(Burnout& burnout, std::int16_t engine1, std::int16_t engine2) {
  for (std::size_t slot = 0; slot < Burnout::kHistorySlots; ++slot) {
    burnout.TakeSamples({engine1, engine2});
  }
}

TEST(BurnoutTest, SamplesGoIntoTheNextSlotAndTheIndexWrapsAfter1200) {
  Burnout burnout;
  EXPECT_FALSE(burnout.TakeSamples({100, -4096}));
  EXPECT_EQ(burnout.HistoryIndex(), 1);
  EXPECT_EQ(burnout.ThrottleHistory1()[1], 100);
  EXPECT_EQ(burnout.ThrottleHistory2()[1], -4096) << "a reverse lever stays signed";
  // Empty samples still move the index, so these 1199 ticks go from slot 1 to slot 1200 without
  // storing anything.
  for (int tick = 2; tick <= 1200; ++tick) burnout.TakeSamples({});
  EXPECT_EQ(burnout.HistoryIndex(), 1200);
  burnout.TakeSamples({std::nullopt, 7});
  EXPECT_EQ(burnout.HistoryIndex(), 0);
  EXPECT_EQ(burnout.ThrottleHistory1()[0], 0) << "no reading keeps the old sample";
  EXPECT_EQ(burnout.ThrottleHistory2()[0], 7);
}

TEST(BurnoutTest, SmokeFromTheFirstTickTheMeanIsAboveTheThreshold) {
  Burnout burnout;
  // The limit is 1201 x 13400 = 16093400. With the other slots at 0, 982 x 16383 = 16088106 stays
  // below it and 983 x 16383 = 16104489 is above.
  for (int tick = 1; tick <= 982; ++tick) {
    ASSERT_FALSE(burnout.TakeSamples({16383, 0})) << tick;
  }
  EXPECT_TRUE(burnout.TakeSamples({16383, 0})) << "tick 983";
  Fill(burnout, 13400, 13400);
  EXPECT_FALSE(burnout.TakeSamples({13400, 13400})) << "a mean of exactly 13400 is no smoke";
}

// A lever held for some ticks and one more sample, the other slots 0. Summing 1201 quotients
// (slot - 13400) / 1200 leaves a rounding rest of either sign on such histories: 8-byte
// arithmetic gives +6e-12 on the second one, a 64-bit mantissa another rest on the first.
struct MeanCase {
  std::int16_t heldLever;
  int heldTicks;
  std::int16_t lastSample;
  bool smokeOn;
};

class BurnoutMeanTest : public ::testing::TestWithParam<MeanCase> {};

TEST_P(BurnoutMeanTest, AMeanOfExactly13400IsNoExcess) {
  const MeanCase& mean = GetParam();
  Burnout burnout;
  for (int tick = 1; tick <= mean.heldTicks; ++tick) burnout.TakeSamples({mean.heldLever, 0});
  EXPECT_EQ(burnout.TakeSamples({mean.lastSample, 0}), mean.smokeOn);
  // A draw of 0.0 makes the product 0 for whatever n, so Fails depends on the excess alone.
  // Without an excess the number must stay undrawn.
  GivenDraws draws({0.0});
  EXPECT_EQ(burnout.Fails(Burnout::Engine::k1, draws), mean.smokeOn);
  EXPECT_EQ(draws.draws, mean.smokeOn ? 1 : 0);
}

// 491 x 32767 + 4803 = 643 x 25000 + 18400 = 1201 x 13400.
INSTANTIATE_TEST_SUITE_P(OneSampleAroundTheThreshold, BurnoutMeanTest,
                         ::testing::Values(MeanCase{32767, 491, 4803, false},
                                           MeanCase{32767, 491, 4804, true},
                                           MeanCase{32767, 491, 4802, false},
                                           MeanCase{25000, 643, 18400, false},
                                           MeanCase{25000, 643, 18401, true}));

// An excess of exactly 4800 / 1200 = 4 gives n = (2984 - 4) / 10 = 298 exactly; one sample
// more gives 297.99..., so n = 297. A draw of 1 / 297.5 fails at 297 and not at 298.
TEST(BurnoutTest, TheFailureOddsAreFlooredFromTheExactExcess) {
  // 298 / 297.5 is just above 1 and survives; 297 / 297.5 is just below 1 and fails. One lever
  // unit in one slot thus decides the result.
  for (const auto& [extra, fails] : {std::pair{4800, false}, std::pair{4801, true}}) {
    Burnout burnout;
    for (std::size_t slot = 0; slot < Burnout::kHistorySlots; ++slot) {
      burnout.TakeSamples({13400, 0});
    }
    // Slot 1 is the next to be written: 13400 there plus the extra.
    burnout.TakeSamples({static_cast<std::int16_t>(13400 + extra), 0});
    GivenDraws draws({1.0 / 297.5});
    EXPECT_EQ(burnout.Fails(Burnout::Engine::k1, draws), fails) << extra;
  }
}

TEST(BurnoutTest, OnlyAnEngineAboveTheThresholdDrawsAndFailsOnceInN) {
  Burnout burnout;
  Fill(burnout, 13401, 13400);
  // With n = 298 the products are 0.9983 and 1.0013, one on each side of the limit of 1.
  GivenDraws draws({0.00335, 0.00336});
  // One lever unit above: n = floor((2984 - 1.000833) / 10) = 298.
  EXPECT_TRUE(burnout.Fails(Burnout::Engine::k1, draws));
  EXPECT_FALSE(burnout.Fails(Burnout::Engine::k1, draws));
  EXPECT_FALSE(burnout.Fails(Burnout::Engine::k2, draws));
  EXPECT_EQ(draws.draws, 2) << "engine 2 draws nothing";
}

TEST(BurnoutTest, AFullLeverForTheWholeHistoryFailsWhateverTheDraw) {
  Burnout burnout;
  // The excess is 2983 x 1201 / 1200 = 2985.49, more than 2984, so n floors to -1 and the product
  // is negative for both draws.
  Fill(burnout, 16383, 16383);
  GivenDraws draws({0.999999, 0.999999});
  EXPECT_TRUE(burnout.Fails(Burnout::Engine::k1, draws));
  EXPECT_TRUE(burnout.Fails(Burnout::Engine::k2, draws));
}

TEST(BurnoutTest, ClearSlotsZeroesBothHistoriesUpToTheLastSlot) {
  Burnout burnout;
  Fill(burnout, 5, 6);
  // Slots 1195 to 1200 are cleared and the other four of the ten are dropped: the range does not
  // wrap round to slot 0.
  burnout.ClearSlots(1195, 10);
  EXPECT_EQ(burnout.ThrottleHistory1()[1194], 5);
  EXPECT_EQ(burnout.ThrottleHistory1()[1195], 0);
  EXPECT_EQ(burnout.ThrottleHistory2()[1200], 0);
  EXPECT_EQ(burnout.ThrottleHistory2()[0], 6);
  // A start past slot 1200 ends the loop before its first write.
  burnout.ClearSlots(1210, 10);
}

}  // namespace
}  // namespace merrow::companion
