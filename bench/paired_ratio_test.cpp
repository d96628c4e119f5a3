/*
 * Checks the quartile arithmetic and the comparison that supplies its samples. Quantile and
 * Summarize get hand-made values whose results can be worked out on paper. PairedComparison gets
 * fake blocks that compute their times instead of reading a clock, so its ratios are exact and a
 * string can record the running order. Both comparison tests call Calibrate before Pair.
 */
#include "bench/paired_ratio.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace merrow::bench {
namespace {

TEST(QuantileTest, InterpolatesBetweenNeighbours) {
  const std::vector<double> four = {1, 2, 3, 4};
  const struct {
    std::vector<double> sorted;
    // The expected values place q at q * (n - 1) in the sorted list: for four values 0.25 gives
    // 0.75, so 1 + 0.75 * (2 - 1) = 1.75.
    double q;
    double expected;
  } cases[] = {
      {four, 0.0, 1.0}, {four, 0.25, 1.75}, {four, 0.5, 2.5},
      {four, 0.75, 3.25}, {four, 1.0, 4.0}, {{7}, 0.25, 7.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(Quantile(c.sorted, c.q), c.expected) << "q " << c.q;
  }
  EXPECT_THROW(Quantile({}, 0.5), std::invalid_argument);
}

TEST(SummarizeTest, AFewPairsUnderAPassingLoadMoveTheSpreadNotTheMedian) {
  std::vector<PairSample> samples;
  // Sorted: 0.2, 1.9, 2.0, 2.0, 2.1, 9.0. The lower quartile sits at 0.25 * 5 = 1.25, a quarter of
  // the way from 1.9 to 2.0; the mean would be about 2.87.
  for (const double ratio : {1.9, 2.0, 2.1, 2.0, 9.0, 0.2}) {
    samples.push_back({ratio, 10 * ratio, 2, 5});
  }
  const PairedSummary summary = Summarize(samples);
  EXPECT_EQ(summary.pairs, 6u);
  EXPECT_DOUBLE_EQ(summary.ratioMedian, 2.0);
  EXPECT_DOUBLE_EQ(summary.ratioLowerQuartile, 1.925);
  EXPECT_DOUBLE_EQ(summary.ratioUpperQuartile, 2.075);
  EXPECT_DOUBLE_EQ(summary.measuredNsPerOperation, 20.0);
  EXPECT_THROW(Summarize({}), std::invalid_argument);
}

TEST(SummarizeTest, RatioTextGivesTheMedianWithItsSpread) {
  PairedSummary summary;
  summary.pairs = 250;
  summary.ratioMedian = 1.5;
  summary.ratioLowerQuartile = 1.25;
  summary.ratioUpperQuartile = 1.75;
  EXPECT_EQ(RatioText(summary), "1.50 (interquartile 1.25 to 1.75, 250 pairs)");
}

// Blocks whose time is a fixed cost per unit, and which say when they ran.
struct FakePaths {
  std::string order;
  // Captures this, so a copied FakePaths would still write to the original's order.
  Block measured = [this](std::int64_t operations) {
    order += 'M';
    // Each operation stands for two units of 3 ns.
    return BlockTime{6.0 * static_cast<double>(operations), 2.0 * static_cast<double>(operations)};
  };
  Block baseline = [this](std::int64_t operations) {
    order += 'B';
    return BlockTime{1.5 * static_cast<double>(operations), static_cast<double>(operations)};
  };
};

TEST(PairedComparisonTest, AlternatesWhichSideGoesFirstAndComparesTimePerUnit) {
  FakePaths paths;
  PairedComparison comparison(paths.measured, paths.baseline);
  comparison.Calibrate();
  // Drops whatever calibration recorded, leaving two letters per pair.
  paths.order.clear();
  std::vector<PairSample> samples;
  for (int i = 0; i < 4; ++i) samples.push_back(comparison.Pair());
  EXPECT_EQ(paths.order, "MBBMMBBM");
  for (const PairSample& sample : samples) {
    // Per unit, 6 / 2 = 3 ns against 1.5 ns; per operation it would be 4.
    EXPECT_DOUBLE_EQ(sample.ratio, 2.0);
    EXPECT_DOUBLE_EQ(sample.measuredNsPerOperation, 6.0);
    EXPECT_DOUBLE_EQ(sample.measuredUnitsPerOperation, 2.0);
    EXPECT_DOUBLE_EQ(sample.baselineNsPerUnit, 1.5);
  }
}

TEST(PairedComparisonTest, ABlockThatDidNoWorkIsAnError) {
  FakePaths paths;
  PairedComparison comparison(paths.measured, [](std::int64_t) { return BlockTime{100.0, 0.0}; });
  // Stands outside the expectation: zero units must pass here and fail only in Pair.
  comparison.Calibrate();
  EXPECT_THROW(comparison.Pair(), std::runtime_error);
}

}  // namespace
}  // namespace merrow::bench
