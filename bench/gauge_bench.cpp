// One gauge module's update paths over a recording service table, as a host calls them each
// frame: the gauge's update routine with every element's callbacks (string callbacks among
// them), and each mouse function of its areas. The heap allocations the module makes on them
// are counted (what the recording table allocates on the module's behalf is left out), and
// the last lines say, per path, the allocations per call and the time per call. Linked with
// one module's code (bench/CMakeLists.txt lists them) and the module's extra benchmarks: the
// fuel computer's program also measures its readout alone and its fuel transfer.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/counting_allocator.h"
#include "bench/gauge_bench_extra.h"
#include "bench/installed_module.h"
#include "bench/ratio_reporter.h"
#include "gauges/framework/gauge_module.h"

namespace {

using merrow::bench::InstalledModule;
using merrow::gauge::MOUSERECT;
using merrow::gauge::PixelPoint;

// The n-th set bit of flags, counted round; 0 when none is set.
std::uint32_t NthFlag(std::uint32_t flags, std::uint64_t n) {
  const int count = std::popcount(flags);
  if (count == 0) return 0;
  n %= static_cast<std::uint64_t>(count);
  for (std::uint32_t flag = 1; flag != 0; flag <<= 1) {
    if ((flags & flag) != 0 && n-- == 0) return flag;
  }
  return 0;
}

InstalledModule* module = nullptr;
// Allocations counted per path, and the calls they were counted over.
std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> allocationsByPath;

void Count(const std::string& path, std::uint64_t allocations, std::uint64_t calls) {
  auto& [counted, over] = allocationsByPath[path];
  counted += allocations;
  over += calls;
}

void BM_Update(benchmark::State& state) {
  std::uint64_t calls = 0;
  const std::uint64_t before = merrow::bench::CountedAllocations();
  {
    merrow::bench::CountingScope counting;
    for (auto _ : state) {
      module->Update();
      ++calls;
      if ((calls & 1023) == 0) module->ForgetCalls();
    }
  }
  module->ForgetCalls();
  const std::uint64_t counted = merrow::bench::CountedAllocations() - before;
  Count("update", counted, calls);
  state.counters["allocs_per_call"] = static_cast<double>(counted) / static_cast<double>(calls);
}

void BM_MouseFunctions(benchmark::State& state) {
  const auto& areas = module->MouseAreas();
  std::uint64_t calls = 0;
  std::size_t next = 0;
  const std::uint64_t before = merrow::bench::CountedAllocations();
  {
    merrow::bench::CountingScope counting;
    for (auto _ : state) {
      const MOUSERECT& area = *areas[next];
      next = (next + 1) % areas.size();
      // Each of the area's flags in turn, at its centre.
      const std::uint32_t flag = NthFlag(area.mouseFlags, calls / areas.size());
      PixelPoint point{area.box.width / 2, area.box.height / 2};
      area.function(&point, flag);
      ++calls;
      if ((calls & 1023) == 0) module->ForgetCalls();
    }
  }
  module->ForgetCalls();
  const std::uint64_t counted = merrow::bench::CountedAllocations() - before;
  Count("mouse", counted, calls);
  state.counters["allocs_per_call"] = static_cast<double>(counted) / static_cast<double>(calls);
}

BENCHMARK(BM_Update);

}  // namespace

// Which module the program holds, for its last lines.
#ifndef MERROW_BENCH_MODULE
#define MERROW_BENCH_MODULE "module"
#endif

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::uint64_t before = merrow::bench::CountedAllocations();
  {
    merrow::bench::CountingScope counting;
    auto probe = std::make_unique<int>(0);
    benchmark::DoNotOptimize(probe.get());
  }
  if (merrow::bench::CountedAllocations() != before + 1) {
    std::printf("the counting allocator is not in effect\n");
    return 1;
  }
  // A module that looks for the simulator finds none, in a folder of its own.
  const std::filesystem::path simDir =
      std::filesystem::temp_directory_path() / ("merrow-gauge-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(simDir);
  setenv("MERROW_SIM_DIR", simDir.c_str(), 1);
  merrow::bench::RatioReporter reporter;
  merrow::bench::PrepareModule();
  {
    InstalledModule installed;
    module = &installed;
    // A module whose areas all trigger key events has no mouse functions of its own.
    if (!installed.MouseAreas().empty()) {
      benchmark::RegisterBenchmark("BM_MouseFunctions", BM_MouseFunctions);
    }
    merrow::bench::RegisterExtraBenchmarks(installed);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    module = nullptr;
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(simDir);
  for (const auto& [path, counted] : allocationsByPath) {
    std::printf("%s %s: %.3f allocations per call (goal 0), %.0f ns per call\n",
                MERROW_BENCH_MODULE, path.c_str(),
                counted.second != 0
                    ? static_cast<double>(counted.first) / static_cast<double>(counted.second)
                    : 0.0,
                reporter.Time(path == "update" ? "BM_Update" : "BM_MouseFunctions").value_or(0));
  }
  return merrow::bench::PrintExtraLines(reporter) ? 0 : 1;
}
