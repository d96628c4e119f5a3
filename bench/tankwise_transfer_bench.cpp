// A refuel switched on and stepped through update cycles against fsim, through the module's
// own entries: the module loaded afresh while fsim serves (so that its probe finds the
// simulator), on the ground with the engines stopped, the left transfer switch clicked, then
// one update per iteration, each stepping the two left tanks over the module's batched link.
// Counted: every allocation of the module's code and the link, on the click and on the steps;
// left out: what the IPC services and the recording host table allocate on their own calls.
//
// fsim runs as a child process rather than its record server in this process: its server
// threads and script run apart from the counted thread, and its script lets each run set the
// tanks and read back that the steps reached the simulator.

#include "bench/tankwise_transfer_bench.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/bench_server.h"
#include "bench/counting_allocator.h"
#include "bench/counting_paused_ipc.h"
#include "gauges/fuel/fuel_transfer.h"
#include "gauges/fuel/fuel_variables.h"
#include "gauges/fuel/tankwise.h"

namespace merrow::bench {
namespace {

using tankwise::FuelVariable;
using tankwise::TokenOf;

constexpr std::int32_t kHalfFull = 4194304;
constexpr std::size_t kLeftMain = 0;  // tanks as the offset tables order them
constexpr std::size_t kLeftAux = 1;
// The auxiliary tank fills first; it is set back to half full long before it is full.
constexpr std::uint64_t kStepsBetweenRefills = 1000;
constexpr int kLeftSwitchX = 95;
constexpr int kLeftSwitchY = 235;

InstalledModule* module = nullptr;

std::uint64_t switchOnAllocations = 0;
std::uint64_t switchOns = 0;
std::uint64_t stepAllocations = 0;
std::uint64_t steps = 0;
std::string failure;

// A twin of 10000 gallons of left main and 5000 of left auxiliary tank, the right tanks
// empty, engines stopped on the ground, as the host answers the module.
void HoldTwinOnTheGround(InstalledModule& installed) {
  for (const auto& [variable, value] :
       {std::pair{FuelVariable::kEngineCount, 2.0}, std::pair{FuelVariable::kCentreCapacity, 0.0},
        std::pair{FuelVariable::kLeftMainCapacity, 10000.0},
        std::pair{FuelVariable::kLeftAuxCapacity, 5000.0},
        std::pair{FuelVariable::kRightMainCapacity, 0.0},
        std::pair{FuelVariable::kRightAuxCapacity, 0.0}, std::pair{FuelVariable::kOnGround, 1.0},
        std::pair{FuelVariable::kEngine1Flow, 0.0}, std::pair{FuelVariable::kEngine2Flow, 0.0},
        std::pair{FuelVariable::kEngine3Flow, 0.0}, std::pair{FuelVariable::kEngine4Flow, 0.0},
        std::pair{FuelVariable::kFuelWeight, 6.7}}) {
    installed.HoldVariable(TokenOf(variable), value);
  }
  const double quantities[3] = {0.0, 7500.0, 0.0};
  for (std::size_t i = 0; i < 3; ++i) {
    installed.HoldVariable(tankwise::kFuelQuantityTokens[i], quantities[i]);
  }
}

// The mouse function of the area the point is in.
const gauge::MOUSERECT& AreaAt(const InstalledModule& installed, int x, int y) {
  for (const gauge::MOUSERECT* area : installed.MouseAreas()) {
    const gauge::PixelBox& box = area->box;
    if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) return *area;
  }
  throw std::runtime_error("no mouse area at the transfer switch");
}

void Click(const gauge::MOUSERECT& area) {
  gauge::PixelPoint point{area.box.width / 2, area.box.height / 2};
  area.function(&point, gauge::kMouseLeftClick);
}

std::string LevelCommand(const char* command, std::size_t tank) {
  return std::string(command) + " " +
         std::to_string(tankwise::kSecondSimOffsetTable.levelOffsets[tank]) + " s32";
}

void SetLeftTanksHalfFull(BenchServer& server) {
  for (const std::size_t tank : {kLeftMain, kLeftAux}) {
    server.Run(LevelCommand("poke", tank) + " " + std::to_string(kHalfFull));
  }
}

std::int64_t Level(BenchServer& server, std::size_t tank) {
  const std::string answer = server.Run(LevelCommand("peek", tank));
  const std::size_t at = answer.find("\"value\": ");
  if (at == std::string::npos) throw std::runtime_error("fsim's peek gave no value: " + answer);
  return std::stoll(answer.substr(at + 9));
}

// The module loaded afresh, as a host that loads it again finds it.
void Reload(InstalledModule& installed) {
  installed.KillGauges();
  tankwise::fuelGaugeState = tankwise::FuelGaugeState{};
  installed.InstallGauges();
}

void RunTransfer(benchmark::State& state, InstalledModule& installed) {
  auto server = std::make_unique<BenchServer>();
  if (!server->ownServer()) throw std::runtime_error("another simulator serves FS98MAIN");
  SetLeftTanksHalfFull(*server);
  HoldTwinOnTheGround(installed);
  Reload(installed);
  if (!tankwise::fuelGaugeState.linkAvailable) throw std::runtime_error("the probe found no link");
  const gauge::MOUSERECT& leftSwitch = AreaAt(installed, kLeftSwitchX, kLeftSwitchY);
  installed.Update();  // the readout's first update sets the flow and the used-fuel reference

  const std::uint64_t beforeClick = CountedAllocations();
  {
    CountingScope counting;
    Click(leftSwitch);
  }
  switchOnAllocations += CountedAllocations() - beforeClick;
  ++switchOns;
  if (!tankwise::fuelGaugeState.transferLeft) throw std::runtime_error("the switch stayed off");

  std::uint64_t sinceRefill = 0;
  const std::uint64_t beforeSteps = CountedAllocations();
  {
    CountingScope counting;
    for (auto _ : state) {
      installed.Update();
      ++steps;
      if (++sinceRefill == kStepsBetweenRefills) {
        state.PauseTiming();
        {
          CountingPause pause;
          installed.ForgetCalls();
          SetLeftTanksHalfFull(*server);
        }
        sinceRefill = 0;
        state.ResumeTiming();
      }
    }
  }
  stepAllocations += CountedAllocations() - beforeSteps;
  installed.ForgetCalls();

  const std::int64_t expectedAux =
      kHalfFull + static_cast<std::int64_t>(sinceRefill) * tankwise::kLevelStep;
  if (!tankwise::fuelGaugeState.transferLeft || Level(*server, kLeftAux) != expectedAux ||
      Level(*server, kLeftMain) != kHalfFull) {
    throw std::runtime_error("the steps did not reach fsim's tanks as a refuel does");
  }
  Click(leftSwitch);
  installed.KillGauges();  // closes the link while fsim still serves
  server.reset();
  tankwise::fuelGaugeState = tankwise::FuelGaugeState{};
  installed.InstallGauges();
}

void BM_FuelTransfer(benchmark::State& state) {
  try {
    RunTransfer(state, *module);
  } catch (const std::exception& error) {
    failure = error.what();
    state.SkipWithError(failure.c_str());
  }
}

}  // namespace

void PrepareTransferLink() {
  static CountingPausedIpc linkIpc(platform::SystemIpc());
  tankwise::UseLinkIpc(linkIpc);
}

void RegisterTransferBenchmark(InstalledModule& installed) {
  module = &installed;
  benchmark::RegisterBenchmark("BM_FuelTransfer", BM_FuelTransfer);
}

bool PrintTransferLine(const RatioReporter& reporter) {
  const auto timeNs = reporter.Time("BM_FuelTransfer");
  if (!failure.empty() || !timeNs || steps == 0 || switchOns == 0) {
    std::printf("fuel transfer: unavailable (%s)\n", failure.empty() ? "not run" : failure.c_str());
    return failure.empty();
  }
  std::printf(
      "fuel transfer against fsim: %.3f allocations per switch-on (%llu in %llu), %.3f "
      "allocations per step (%llu in %llu steps), goal 0; %.0f ns per step\n",
      static_cast<double>(switchOnAllocations) / static_cast<double>(switchOns),
      static_cast<unsigned long long>(switchOnAllocations),
      static_cast<unsigned long long>(switchOns),
      static_cast<double>(stepAllocations) / static_cast<double>(steps),
      static_cast<unsigned long long>(stepAllocations), static_cast<unsigned long long>(steps),
      *timeNs);
  return true;
}

}  // namespace merrow::bench
