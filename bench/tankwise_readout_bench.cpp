// The fuel computer's extra benchmarks: its readout alone, over plain values (the readout the
// module's string callback runs on every update, page by page), and its fuel transfer.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include "bench/counting_allocator.h"
#include "bench/gauge_bench_extra.h"
#include "bench/tankwise_transfer_bench.h"
#include "gauges/fuel/readout.h"

namespace merrow::bench {
namespace {

using tankwise::FuelVariable;

// Values kept by token, as the host holds them.
class PlainVariables final : public tankwise::FuelVariables {
 public:
  // The token is the index, with no range check: a variable used here needs a token below 0x200.
  void Set(FuelVariable variable, double value) { values_[tankwise::TokenOf(variable)] = value; }
  // Does nothing, so values set before the loop stay as they are.
  void Initialize(FuelVariable) override {}
  double LookUp(FuelVariable variable) override { return values_[tankwise::TokenOf(variable)]; }
  double Stored(FuelVariable variable) const override {
    return values_[tankwise::TokenOf(variable)];
  }

 private:
  // A fixed array, so looking up a variable adds no allocation to the count.
  std::array<double, 0x200> values_{};
};

class SilentSound final : public tankwise::GaugeSound {
 public:
  void Play(std::uint32_t) override {}
};

// Takes the place of the transfer step in the ports, which keeps link traffic out of the readout's
// time.
void NoTransferStep() {}

// Stays at -1 until the benchmark has run; each run overwrites it, so the last one is printed.
double readoutAllocationsPerCall = -1.0;

void BM_UpdateReadout(benchmark::State& state) {
  PlainVariables variables;
  variables.Set(FuelVariable::kEngineCount, 2);
  variables.Set(FuelVariable::kEngine1Flow, 61.0);
  variables.Set(FuelVariable::kEngine2Flow, 59.0);
  variables.Set(FuelVariable::kTemperature, 15.0);
  variables.Set(FuelVariable::kMach, 5120.0);
  variables.Set(FuelVariable::kWindSpeed, 12.0);
  variables.Set(FuelVariable::kWindDirection, 270.0);
  variables.Set(FuelVariable::kHeading, 90.0);
  SilentSound sound;
  // A local state rather than the module's global one, so this benchmark needs no installed
  // module.
  tankwise::FuelGaugeState gauge;
  gauge.totalCapacity = 1000.0;
  gauge.weightPerGallon = 6.7;
  gauge.linkAvailable = true;
  char text[32] = {};
  std::uint32_t colour = 0;
  double lowFuelLamp = 0.0;
  tankwise::ReadoutPorts ports{
      variables, sound, {text, sizeof text, &colour}, lowFuelLamp, NoTransferStep};
  std::uint64_t calls = 0;
  // Read before the scope opens and again after it closes; the difference is what the loop
  // allocated, without the setup above.
  const std::uint64_t before = CountedAllocations();
  {
    CountingScope counting;
    for (auto _ : state) {
      // Every page in turn, with the fuel going down.
      gauge.page = static_cast<std::int32_t>(calls % 11);
      // Falls from 800 to 101, then starts again at call 700. As 11 and 700 share no factor, each
      // page meets each fuel level within 7700 calls: call 700 has 800 again, but on page 7.
      const double fuel = 800.0 - static_cast<double>(calls % 700);
      // The three shares add up to fuel: 400, 200 and 200 on the first call.
      const double quantities[3] = {fuel * 0.5, fuel * 0.25, fuel * 0.25};
      variables.Set(FuelVariable::kTickCounter, static_cast<double>(calls));
      tankwise::UpdateReadout(gauge, quantities, ports);
      // Keeps the compiler from dropping the writes to a text nobody reads.
      benchmark::DoNotOptimize(text);
      ++calls;
    }
  }
  readoutAllocationsPerCall =
      static_cast<double>(CountedAllocations() - before) / static_cast<double>(calls);
  state.counters["allocs_per_call"] = readoutAllocationsPerCall;
}

}  // namespace

// Has to run before the module's first install, since it chooses the IPC services the link is
// built over.
void PrepareModule() {
  PrepareTransferLink();
}

// Only the transfer benchmark uses the module, and it keeps a pointer to it, so the module must
// outlive the run.
void RegisterExtraBenchmarks(InstalledModule& module) {
  benchmark::RegisterBenchmark("BM_UpdateReadout", BM_UpdateReadout);
  RegisterTransferBenchmark(module);
}

// The result is the transfer's alone: a missing readout time prints as unavailable but does not
// turn it false.
bool PrintExtraLines(const RatioReporter& reporter) {
  const auto timeNs = reporter.Time("BM_UpdateReadout");
  if (!timeNs) {
    std::printf("UpdateReadout: unavailable\n");
  } else {
    std::printf("UpdateReadout: %.0f ns per call (goal under 1000), %.3f allocations per call\n",
                *timeNs, readoutAllocationsPerCall);
  }
  return PrintTransferLine(reporter);
}

}  // namespace merrow::bench
