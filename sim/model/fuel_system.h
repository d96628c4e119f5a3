#pragma once
// The fuel system of fsim's state: the tanks, their capacities and levels, and the engines'
// fuel flow, seen both as panel variables (tokens) and as IPC offsets.
//
// The couplings of its offsets and tokens. Levels are s32 with 8388608 = full, capacities u32
// whole US gallons:
//
//   token  meaning                       FS98MAIN table      FS6MAIN table
//   0x0124 left main capacity            0x0B80              0x0B6C
//   0x0126 left auxiliary capacity       0x0B88              0x0B74
//   0x012A right main capacity           0x0B98              0x0B84
//   0x012C right auxiliary capacity      0x0BA0              0x0B8C
//   0x0130 left fuel, gallons            levels 0x0B7C, 0x0B84   levels 0x0B68, 0x0B70
//   0x0131 right fuel, gallons           levels 0x0B94, 0x0B9C   levels 0x0B80, 0x0B88
//   0x0122, 0x012F centre capacity and fuel: no offsets
//   0x0089, 0x00AC engine 1 and 2 fuel flow, gallons per hour: f64 at 0x0918 and 0x09B0
//   0x00CF, 0x00F2 engine 3 and 4 fuel flow: no offsets
//   0x0B6B engine failure flags (bit 0 engine 1, bit 1 engine 2): no token
//   0x0278 written by the fuel gauge (-1) after each batch of level changes: no coupling
//
// A side's fuel is the sum over its main and auxiliary tank of capacity x level / 8388608.
// Written as a token (`var`), a side's fuel sets both its tanks to the same fraction of their
// joint capacity, and a capacity keeps the side's fuel and rewrites its levels. Written as an
// offset (a client's write or the script's poke), a level or capacity changes the side's fuel.
// An engine's fuel flow shows 0 while its failure flag is set or no fuel is on board (the
// three fuel tokens sum to 0), and the flow it was given (as a token or at its offset) again
// once neither holds.
//
// The two tables overlap (FS6MAIN's levels 0x0B80 and 0x0B88 are FS98MAIN's capacities), so
// the offsets follow one table at a time: FS98MAIN's, until FS6MAIN is served (a gauge looks
// for that class first), or the one the script's `tanks` command chooses, which then stays.
// Changing the table clears the old table's offsets. With FS6MAIN's table, 0x0B6B is the top
// byte of the left main level, so only FS98MAIN's table keeps the engine failure flags apart.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sim/model/state.h"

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

}  // namespace merrow::sim
