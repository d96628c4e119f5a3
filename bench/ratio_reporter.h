#pragma once
// A console reporter that keeps each benchmark's real time per iteration, so that a program
// can print its ratios as its last lines.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace merrow::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: the table is read from logs and files as often as from a terminal.
  RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the median stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medianNs_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
      if (run.run_type == Run::RT_Iteration) {
        realTimeNs_[run.benchmark_name()] = run.GetAdjustedRealTime();
        for (const auto& [name, counter] : run.counters) {
          counters_[run.benchmark_name() + ":" + name] = counter.value;
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The time per iteration, in the benchmark's time unit, of the first benchmark whose name
  // starts with prefix.
  // The median of the repetitions when there were any.
  std::optional<double> Time(const std::string& prefix) const {
    if (auto median = Find(medianNs_, prefix)) return median;
    return Find(realTimeNs_, prefix);
  }

  // A counter's value, by the benchmark's name prefix and the counter's name.
  std::optional<double> Counter(const std::string& prefix, const std::string& counter) const {
    for (const auto& [name, value] : counters_) {
      if (name.starts_with(prefix) && name.ends_with(":" + counter)) {
        return value;
      }
    }
    return std::nullopt;
  }

 private:
  static std::optional<double> Find(const std::map<std::string, double>& values,
                                    const std::string& prefix) {
    for (const auto& [name, value] : values) {
      if (name.rfind(prefix, 0) == 0) return value;
    }
    return std::nullopt;
  }

  std::map<std::string, double> realTimeNs_;
  std::map<std::string, double> medianNs_;
  std::map<std::string, double> counters_;
};

}  // namespace merrow::bench
