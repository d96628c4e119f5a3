#pragma once
// The fuel system of fsim's state: the tanks, their capacities and levels, and the engines'
// fuel flow, seen both as panel variables (tokens) and as IPC offsets. The coupling table is
// in sim/state.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sim/script.h"
#include "sim/state.h"

namespace merrow::sim {

// 8388608 is a full tank.
inline constexpr double kFullTankLevel = 8388608.0;

enum class TankTable { kFs6Main, kFs98Main };

// Left main, left auxiliary, right main, right auxiliary.
inline constexpr std::size_t kSideTanks = 4;

struct TankOffsets {
  const char* windowClass;
  std::array<std::uint32_t, kSideTanks> capacity;  // u32, whole US gallons
  std::array<std::uint32_t, kSideTanks> level;     // s32, kFullTankLevel = full
};

const TankOffsets& OffsetsOf(TankTable table);
// The table of a window class ("FS6MAIN" or "FS98MAIN", in any case); none for another class.
std::optional<TankTable> TableOfClass(const std::string& windowClass);

class FuelSystem {
 public:
  // Writes the start values into the offsets of FS98MAIN's table and watches the state's
  // client writes for as long as the state exists.
  static std::shared_ptr<FuelSystem> Attach(SimState& state);
  explicit FuelSystem(SimState& state);

  // True for the tokens held here: capacities, fuel quantities and engine fuel flows.
  static bool Holds(std::uint32_t token);
  // Throws std::invalid_argument for a token not held here.
  double Get(std::uint32_t token);
  // Any finite value; a capacity's offset holds its whole gallons (0 to 0xFFFFFFFF), a level
  // at most 0x7FFFFFFF and no less than 0. Throws std::invalid_argument for another token.
  void Set(std::uint32_t token, double value);

  // The table the tank offsets follow. A chosen table stays; otherwise the offsets follow
  // FS6MAIN's table as soon as that class is served (the table a gauge finds first).
  TankTable table();
  void ChooseTable(TankTable table);
  void ClassServed(const std::string& windowClass);

  // Takes in what was written or poked into the coupled offsets since the last look.
  void Sync();

 private:
  struct Remembered {
    std::array<std::uint32_t, kSideTanks> capacity{};
    std::array<std::int32_t, kSideTanks> level{};
    std::array<double, 2> flow{};  // engines 1 and 2, as last seen at 0x0918 and 0x09B0
  };

  void SyncLocked();
  void WriteTank(std::size_t tank);
  void WriteSideLevels(std::size_t side);
  void RefreshFlows();
  void SelectLocked(TankTable table);

  SimState& state_;
  std::mutex mutex_;
  TankTable table_ = TankTable::kFs98Main;
  bool tableChosen_ = false;
  double centreCapacity_ = 0.0;
  std::array<double, kSideTanks> capacity_{};
  std::array<double, 3> quantity_{};  // centre, left, right
  std::array<double, 4> demandedFlow_{};
  std::array<double, 4> flow_{};
  Remembered seen_;
};

// tanks [FS6MAIN|FS98MAIN]: chooses the table the tank offsets follow, or shows it.
void AddTanksCommand(Script& script, FuelSystem& fuel);

}  // namespace merrow::sim
