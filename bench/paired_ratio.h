#pragma once
// A measured path against its baseline, run in alternating short blocks so that both see the
// same load of the machine: each pair of blocks gives one ratio, and the median of the pairs'
// ratios with their interquartile range stands for the comparison. A load that comes and goes
// within a run then moves single pairs, not the figure.
//
// Each path is handed in as a block that times itself, so that a block may time only part of
// what it does (a tick without its preparation) or measure something other than its own wall
// time (another process's processor time, say).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace merrow::bench {

// What one block of a path took: its time in nanoseconds, and the units of work it did (its
// operations, or what each stands for, such as a tick's exchanges).
struct BlockTime {
  double ns = 0;
  double units = 0;
};

// Runs `operations` of a path and says what they took; throws std::runtime_error when the path
// fails.
using Block = std::function<BlockTime(std::int64_t operations)>;

// A block of calls of one operation, timed as a whole with the steady clock; an operation
// throws when it fails.
inline Block WallTimedBlock(std::function<void()> operation) {
  return [operation = std::move(operation)](std::int64_t operations) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < operations; ++i) operation();
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return BlockTime{elapsed.count(), static_cast<double>(operations)};
  };
}

// The q-quantile (0..1) of sorted values, linearly interpolated between neighbours.
inline double Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) throw std::invalid_argument("no values to take a quantile of");
  const double position = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(position);
  if (below + 1 >= sorted.size()) return sorted.back();
  const double fraction = position - static_cast<double>(below);
  return sorted[below] + fraction * (sorted[below + 1] - sorted[below]);
}

// One pair: its ratio and its two sides' own figures.
struct PairSample {
  double ratio = 0;
  double measuredNsPerOperation = 0;
  double measuredUnitsPerOperation = 0;
  double baselineNsPerUnit = 0;
};

struct PairedSummary {
  std::size_t pairs = 0;
  // The measured path's time per unit over the baseline's, per pair.
  double ratioMedian = 0;
  double ratioLowerQuartile = 0;
  double ratioUpperQuartile = 0;
  // The medians, over the pairs, of each side's own figures.
  double measuredNsPerOperation = 0;
  double measuredUnitsPerOperation = 0;
  double baselineNsPerUnit = 0;
};

inline PairedSummary Summarize(const std::vector<PairSample>& samples) {
  if (samples.empty()) throw std::invalid_argument("no pairs to summarize");
  auto sortedValues = [&samples](double PairSample::*field) {
    std::vector<double> values;
    values.reserve(samples.size());
    for (const PairSample& sample : samples) values.push_back(sample.*field);
    std::sort(values.begin(), values.end());
    return values;
  };
  const std::vector<double> ratios = sortedValues(&PairSample::ratio);
  PairedSummary summary;
  summary.pairs = samples.size();
  summary.ratioMedian = Quantile(ratios, 0.5);
  summary.ratioLowerQuartile = Quantile(ratios, 0.25);
  summary.ratioUpperQuartile = Quantile(ratios, 0.75);
  summary.measuredNsPerOperation = Quantile(sortedValues(&PairSample::measuredNsPerOperation), 0.5);
  summary.measuredUnitsPerOperation =
      Quantile(sortedValues(&PairSample::measuredUnitsPerOperation), 0.5);
  summary.baselineNsPerUnit = Quantile(sortedValues(&PairSample::baselineNsPerUnit), 0.5);
  return summary;
}

// "interquartile A to B, N pairs": the spread of the pairs' ratios.
inline std::string SpreadText(const PairedSummary& summary) {
  char text[96];
  std::snprintf(text, sizeof text, "interquartile %.2f to %.2f, %zu pairs",
                summary.ratioLowerQuartile, summary.ratioUpperQuartile, summary.pairs);
  return text;
}

// "R (interquartile A to B, N pairs)": what the programs' last line gives after "ratio: ".
inline std::string RatioText(const PairedSummary& summary) {
  char median[32];
  std::snprintf(median, sizeof median, "%.2f", summary.ratioMedian);
  return std::string(median) + " (" + SpreadText(summary) + ")";
}

// A comparison registered as one benchmark whose every iteration is one pair of blocks; the
// benchmark's minimum time sets how many pairs are made. The pairs of its last run (the one
// the benchmark library reports) are kept for Summary.
class PairedComparison {
 public:
  // Each block lasts about blockWallTime, whatever the blocks' own measure.
  PairedComparison(Block measured, Block baseline,
                   std::chrono::nanoseconds blockWallTime = std::chrono::milliseconds(2))
      : measured_(std::move(measured)),
        baseline_(std::move(baseline)),
        blockWallTime_(blockWallTime) {}
  PairedComparison(const PairedComparison&) = delete;
  PairedComparison& operator=(const PairedComparison&) = delete;

  benchmark::internal::Benchmark* Register(const std::string& name) {
    return benchmark::RegisterBenchmark(name.c_str(),
                                        [this](benchmark::State& state) { Run(state); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }

  // The last run's pairs summarized; none when it made no pair or failed.
  std::optional<PairedSummary> Summary() const {
    if (samples_.empty()) return std::nullopt;
    return Summarize(samples_);
  }

  // Sets each side's operations per block, once; the runs on the way warm the paths up.
  void Calibrate() {
    if (measuredOperations_ > 0) return;
    measuredOperations_ = OperationsPerBlock(measured_);
    baselineOperations_ = OperationsPerBlock(baseline_);
  }

  // One pair of blocks, once calibrated. Which side goes first alternates from pair to pair,
  // so that neither always meets the caches and the clock speed the other leaves behind.
  PairSample Pair() {
    BlockTime measured;
    BlockTime baseline;
    if (measuredFirst_) {
      measured = measured_(measuredOperations_);
      baseline = baseline_(baselineOperations_);
    } else {
      baseline = baseline_(baselineOperations_);
      measured = measured_(measuredOperations_);
    }
    measuredFirst_ = !measuredFirst_;
    if (measured.units <= 0 || baseline.units <= 0 || baseline.ns <= 0) {
      throw std::runtime_error("a block did no work or took no time");
    }
    PairSample sample;
    sample.measuredNsPerOperation = measured.ns / static_cast<double>(measuredOperations_);
    sample.measuredUnitsPerOperation = measured.units / static_cast<double>(measuredOperations_);
    sample.baselineNsPerUnit = baseline.ns / baseline.units;
    sample.ratio = (measured.ns / measured.units) / sample.baselineNsPerUnit;
    return sample;
  }

 private:
  void Run(benchmark::State& state) {
    samples_.clear();
    try {
      Calibrate();
      for (auto _ : state) samples_.push_back(Pair());
    } catch (const std::exception& error) {
      samples_.clear();
      state.SkipWithError(error.what());
      return;
    }
    const PairedSummary summary = Summarize(samples_);
    state.counters["ratio"] = summary.ratioMedian;
    state.counters["ratio_q1"] = summary.ratioLowerQuartile;
    state.counters["ratio_q3"] = summary.ratioUpperQuartile;
  }

  // Doubles a block's operations until it lasts half the block time, then scales them to the
  // whole; the runs on the way warm the path up.
  std::int64_t OperationsPerBlock(const Block& block) const {
    constexpr std::int64_t kMostOperations = std::int64_t{1} << 24;
    const double targetNs = std::chrono::duration<double, std::nano>(blockWallTime_).count();
    std::int64_t operations = 1;
    while (true) {
      const auto start = std::chrono::steady_clock::now();
      block(operations);
      const double wallNs =
          std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
              .count();
      if (wallNs >= targetNs / 2 || operations >= kMostOperations) {
        const double scaled = static_cast<double>(operations) * targetNs / std::max(wallNs, 1.0);
        return std::clamp(static_cast<std::int64_t>(scaled), std::int64_t{1}, kMostOperations);
      }
      operations *= 2;
    }
  }

  Block measured_;
  Block baseline_;
  std::chrono::nanoseconds blockWallTime_;
  std::int64_t measuredOperations_ = 0;
  std::int64_t baselineOperations_ = 0;
  bool measuredFirst_ = true;
  std::vector<PairSample> samples_;
};

}  // namespace merrow::bench
