#pragma once
// Fuel dump and refuel: the two transfer switches lower the tank levels of their side in flight,
// or raise them on the ground with the engines stopped, one step per readout update, by writing
// the levels into the simulator over the gauge's own batched link.
//
// Inputs: the window search of the IPC services, the batched link, the simulator variables and
// the gauge state. Outputs: level writes to the simulator, the transfer lamp, the click and the
// transfer-stopped tone, and the gauge's generate routine after a switch.

#include <array>
#include <cstdint>

#include "gauges/fuel/fuel_gauge_state.h"
#include "gauges/fuel/fuel_variables.h"
#include "link/batched_link.h"
#include "platform/ipc.h"

namespace merrow::tankwise {

// Where one simulator window class keeps the tanks. Tanks are in the order left main, left
// auxiliary, right main, right auxiliary; every value is 32 bits wide.
struct SimOffsetTable {
  const char* windowClass;
  std::array<std::uint32_t, 4> capacityOffsets;
  std::array<std::uint32_t, 4> levelOffsets;
  std::uint32_t markOffset;  // written with -1 after each batch of level changes; 0 = none
};

inline constexpr SimOffsetTable kFirstSimOffsetTable{
    "FS6MAIN", {0x0B6C, 0x0B74, 0x0B84, 0x0B8C}, {0x0B68, 0x0B70, 0x0B80, 0x0B88}, 0x0278};
inline constexpr SimOffsetTable kSecondSimOffsetTable{
    "FS98MAIN", {0x0B80, 0x0B88, 0x0B98, 0x0BA0}, {0x0B7C, 0x0B84, 0x0B94, 0x0B9C}, 0};

// Tank levels are in the simulator's level unit: 0x800000 is a full tank.
inline constexpr std::int32_t kLevelStep = 1553;        // one tank's change in one step
inline constexpr std::int32_t kLevelFloor = 419430;     // 5 % of a full tank
inline constexpr std::int32_t kLevelCeiling = 8388607;  // one unit below a full tank
inline constexpr double kMinimumDumpHeightM = 1066.8;   // above the ground
inline constexpr std::uint32_t kLinkMappingBytes = 0x10000;
inline constexpr std::uint32_t kLinkTimeoutMs = 2000;

enum class TransferSide { kLeft, kRight };

using GenerateRoutine = void (*)(std::uint32_t phase);

struct TransferPorts {
  platform::Ipc& ipc;  // the window search only; the link has its own
  link::BatchedLink& link;
  FuelVariables& variables;
  GaugeSound& sound;
  double& transferLamp;
  GenerateRoutine generate;
};

// The link state of one module life: the table and window the probe found, and the tank
// levels as last read. Nothing here allocates after construction.
class FuelTransfer {
 public:
  explicit FuelTransfer(TransferPorts ports) : ports_(ports) {}
  FuelTransfer(const FuelTransfer&) = delete;
  FuelTransfer& operator=(const FuelTransfer&) = delete;

  // Looks for the simulator's window and runs one batch of capacity reads over a fresh link,
  // closed again whatever the outcome: true when the batch was served.
  bool ProbeSimulatorLink();

  // A left click on the side's transfer switch; inert without a link.
  void PressTransferSwitch(FuelGaugeState& state, TransferSide side);

  // One step of the running sides: the gate, one batch reading their levels and one writing
  // the new ones.
  void RunTransferStep(FuelGaugeState& state);

  // The gauge's kill routine.
  void Kill(const FuelGaugeState& state);

  const SimOffsetTable* table() const { return table_; }
  platform::WindowHandle window() const { return window_; }
  const std::array<std::int32_t, 4>& levels() const { return levels_; }

 private:
  void StopTransfer(FuelGaugeState& state);
  // Steps one side's two tanks and queues their writes; false when the side stops.
  bool StepSide(const FuelGaugeState& state, bool refuel, std::size_t mainTank);

  TransferPorts ports_;
  const SimOffsetTable* table_ = nullptr;
  platform::WindowHandle window_ = 0;
  std::array<std::int32_t, 4> levels_{};
  std::array<std::int32_t, 4> probeScratch_{};
};

}  // namespace merrow::tankwise
