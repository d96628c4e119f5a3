// fsim's panel with every gauge module of the build on it: one frame is the gauges' update,
// generate and draw routines and the panel drawn. The last lines give the frames per second
// on one core and the memory the process holds with the panel loaded.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/built_gauges.h"
#include "bench/ratio_reporter.h"
#include "platform/cp1252_utf8.h"
#include "platform/module_loader.h"
#include "platform/resources.h"
#include "sim/model/state.h"
#include "sim/panel/panel_host.h"
#include "sim/render/text_rasterizer.h"

namespace {

merrow::sim::panel::PanelHost* host = nullptr;
std::size_t modulesLoaded = 0;

void BM_PanelFrame(benchmark::State& state) {
  for (auto _ : state) {
    host->Update(1);
    benchmark::DoNotOptimize(host->Render());
  }
}

// A field of /proc/self/status in kB, or -1.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Pins the program to the core it runs on: the goal is for one core.
void StayOnOneCore() {
  const int core = sched_getcpu();
  if (core < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(static_cast<std::size_t>(core), &one);
  sched_setaffinity(0, sizeof one, &one);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  StayOnOneCore();
  const std::filesystem::path simDir = merrow::bench::UseOwnSimFolder("merrow-panel-bench-");
  const std::vector<std::filesystem::path> modules = merrow::bench::BuiltGaugeModules();

  const long rssBeforeKb = StatusKb("VmRSS");
  merrow::bench::RatioReporter reporter;
  {
    merrow::sim::SimState simState;
    const auto fonts = merrow::sim::render::MakeSystemTextRasterizer();
    merrow::sim::panel::PanelHost panel(simState, merrow::platform::SystemResources(), *fonts,
                                        merrow::platform::SystemModuleLoader());
    for (const auto& module : modules) {
      panel.Load(merrow::platform::Utf8ToCp1252(module.string()), std::nullopt);
      ++modulesLoaded;
    }
    host = &panel;
    benchmark::RegisterBenchmark("BM_PanelFrame", BM_PanelFrame)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "memory held with the panel loaded: %ld kB resident (%ld kB before loading), "
        "%ld kB at the peak\n",
        StatusKb("VmRSS"), rssBeforeKb, StatusKb("VmHWM"));
    host = nullptr;
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(simDir);
  const auto frameNs = reporter.Time("BM_PanelFrame");
  if (!frameNs || *frameNs <= 0) {
    std::printf("frames per second: unavailable\n");
    return 1;
  }
  std::printf("panel of %zu modules: %.0f frames per second on one core (goal at least 2000)\n",
              modulesLoaded, 1e9 / *frameNs);
  return 0;
}
