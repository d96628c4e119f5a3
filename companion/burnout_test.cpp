#include "companion/burnout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>

#include "companion/uniform_random.h"

namespace merrow::companion {
namespace {

class GivenDraws final : public UniformRandom {
 public:
  explicit GivenDraws(std::deque<double> numbers) : numbers_(std::move(numbers)) {}
  void Seed(std::uint32_t) override {}
  double Next() override {
    ++draws;
    const double number = numbers_.empty() ? 0.5 : numbers_.front();
    if (!numbers_.empty()) numbers_.pop_front();
    return number;
  }
  int draws = 0;

 private:
  std::deque<double> numbers_;
};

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
  for (int tick = 2; tick <= 1200; ++tick) burnout.TakeSamples({});
  EXPECT_EQ(burnout.HistoryIndex(), 1200);
  burnout.TakeSamples({std::nullopt, 7});
  EXPECT_EQ(burnout.HistoryIndex(), 0);
  EXPECT_EQ(burnout.ThrottleHistory1()[0], 0) << "no reading keeps the old sample";
  EXPECT_EQ(burnout.ThrottleHistory2()[0], 7);
}

TEST(BurnoutTest, SmokeFromTheFirstTickTheMeanIsAboveTheThreshold) {
  Burnout burnout;
  for (int tick = 1; tick <= 982; ++tick) {
    ASSERT_FALSE(burnout.TakeSamples({16383, 0})) << tick;
  }
  EXPECT_TRUE(burnout.TakeSamples({16383, 0})) << "tick 983";
  Fill(burnout, 13400, 13400);
  EXPECT_FALSE(burnout.TakeSamples({13400, 13400})) << "a mean of exactly 13400 is no smoke";
}

TEST(BurnoutTest, OnlyAnEngineAboveTheThresholdDrawsAndFailsOnceInN) {
  Burnout burnout;
  Fill(burnout, 13401, 13400);
  GivenDraws draws({0.00335, 0.00336});
  // One lever unit above: n = floor((2984 - 1.000833) / 10) = 298.
  EXPECT_TRUE(burnout.Fails(Burnout::Engine::k1, draws));
  EXPECT_FALSE(burnout.Fails(Burnout::Engine::k1, draws));
  EXPECT_FALSE(burnout.Fails(Burnout::Engine::k2, draws));
  EXPECT_EQ(draws.draws, 2) << "engine 2 draws nothing";
}

TEST(BurnoutTest, AFullLeverForTheWholeHistoryFailsWhateverTheDraw) {
  Burnout burnout;
  Fill(burnout, 16383, 16383);
  GivenDraws draws({0.999999, 0.999999});
  EXPECT_TRUE(burnout.Fails(Burnout::Engine::k1, draws));
  EXPECT_TRUE(burnout.Fails(Burnout::Engine::k2, draws));
}

TEST(BurnoutTest, ClearSlotsZeroesBothHistoriesUpToTheLastSlot) {
  Burnout burnout;
  Fill(burnout, 5, 6);
  burnout.ClearSlots(1195, 10);
  EXPECT_EQ(burnout.ThrottleHistory1()[1194], 5);
  EXPECT_EQ(burnout.ThrottleHistory1()[1195], 0);
  EXPECT_EQ(burnout.ThrottleHistory2()[1200], 0);
  EXPECT_EQ(burnout.ThrottleHistory2()[0], 6);
  burnout.ClearSlots(1210, 10);
}

}  // namespace
}  // namespace merrow::companion
