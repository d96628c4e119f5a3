/*
 * Keeps the fuel values held as doubles and their offsets in the simulator state in step, in both
 * directions. What the offsets held at the last look is remembered in seen_, so a difference found
 * there is a write from outside and is taken in, while this class's own pokes are noted at once
 * and cause no echo. Get and Set first take in outside writes under the mutex; Set then stores the
 * new value and rewrites the offsets that depend on it. RefreshFlows ends each such pass, because
 * the flows depend on both the quantities and the failure byte.
 */
#include "sim/model/fuel_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "formats/little_endian.h"
#include "platform/cp1252.h"
#include "sim/model/tokens.h"

namespace merrow::sim {
namespace {

// In both tables a level lies four bytes before its capacity, and FS98MAIN's offsets are these
// moved up by 0x14.
constexpr TankOffsets kFs6MainTanks{
    "FS6MAIN", {0x0B6C, 0x0B74, 0x0B84, 0x0B8C}, {0x0B68, 0x0B70, 0x0B80, 0x0B88}};
constexpr TankOffsets kFs98MainTanks{
    "FS98MAIN", {0x0B80, 0x0B88, 0x0B98, 0x0BA0}, {0x0B7C, 0x0B84, 0x0B94, 0x0B9C}};

constexpr std::array<std::uint32_t, 2> kFlowOffsets{0x0918, 0x09B0};  // f64, engines 1 and 2
constexpr std::uint32_t kEngineFailuresOffset = 0x0B6B;  // bit 0 engine 1, bit 1 engine 2

// Where the watched offsets lie: both tables' tanks with the failure byte, and the two flows.
constexpr std::uint32_t kTanksBegin = 0x0B68;
// One past the last byte: the highest entry is the u32 capacity at 0x0BA0.
constexpr std::uint32_t kTanksEnd = 0x0BA4;

constexpr std::size_t kNotFound = ~std::size_t{0};

// The position found also indexes the matching value array, so the token arrays and the value
// arrays must keep the same order.
template <std::size_t N>
std::size_t IndexOf(const std::array<std::uint32_t, N>& tokens, std::uint32_t token) {
  const auto found = std::find(tokens.begin(), tokens.end(), token);
  return found == tokens.end() ? kNotFound : static_cast<std::size_t>(found - tokens.begin());
}

std::uint32_t ReadU32(const SimState& state, std::uint32_t offset) {
  return formats::LoadU32(state.Read(offset, 4).data());
}

void PokeU32(SimState& state, std::uint32_t offset, std::uint32_t value) {
  std::uint8_t bytes[4];
  formats::StoreU32(value, bytes);
  state.Poke(offset, bytes);
}

// Any bit pattern comes through, NaN and infinity included, which is why RefreshFlows tests the
// result.
double ReadF64(const SimState& state, std::uint32_t offset) {
  return std::bit_cast<double>(formats::LoadLittleEndian(state.Read(offset, 8).data(), 8));
}

void PokeF64(SimState& state, std::uint32_t offset, double value) {
  std::uint8_t bytes[8];
  formats::StoreLittleEndian(std::bit_cast<std::uint64_t>(value), bytes, sizeof bytes);
  state.Poke(offset, bytes);
}

template <std::size_t N>
std::array<double, N> StartValues(const std::array<std::uint32_t, N>& tokens) {
  std::array<double, N> values{};
  for (std::size_t i = 0; i < N; ++i) values[i] = TokenOf(tokens[i]).startValue;
  return values;
}

// Both ranges exclude their end: 4 bytes at 0x0B66 reach into a range starting at 0x0B68, but 4
// bytes at 0x0B64 stop just short of it.
bool Overlaps(const LoggedWrite& write, std::uint32_t begin, std::uint32_t end) {
  return write.offset < end && write.offset + write.bytes.size() > begin;
}

bool Watched(const LoggedWrite& write) {
  return Overlaps(write, kTanksBegin, kTanksEnd) ||
         Overlaps(write, kFlowOffsets[0], kFlowOffsets[0] + 8) ||
         Overlaps(write, kFlowOffsets[1], kFlowOffsets[1] + 8);
}

// The level for a quantity: 50 gallons in 200 give 0.25 x 8388608 = 2097152. No capacity gives 0
// instead of a division by zero. The clamp comes before the cast because converting a double
// outside the s32 range is undefined; 256 times the capacity would already exceed it.
std::int32_t LevelOf(double quantity, double capacity) {
  if (capacity <= 0.0) return 0;
  const double level = std::round(quantity / capacity * kFullTankLevel);
  return static_cast<std::int32_t>(
      std::clamp(level, 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// What a capacity's u32 offset can hold of the token's value.
std::uint32_t WholeGallons(double gallons) {
  return static_cast<std::uint32_t>(std::clamp(
      std::trunc(gallons), 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
}

}  // namespace

const TankOffsets& OffsetsOf(TankTable table) {
  return table == TankTable::kFs6Main ? kFs6MainTanks : kFs98MainTanks;
}

std::optional<TankTable> TableOfClass(const std::string& windowClass) {
  const std::string upper = platform::ToUpperCp1252(windowClass);
  if (upper == kFs6MainTanks.windowClass) return TankTable::kFs6Main;
  if (upper == kFs98MainTanks.windowClass) return TankTable::kFs98Main;
  return std::nullopt;
}

// Sync pokes the state while it holds the mutex, which a thread cannot lock twice, so a poke must
// not come back through this observer.
std::shared_ptr<FuelSystem> FuelSystem::Attach(SimState& state) {
  auto fuel = std::make_shared<FuelSystem>(state);
  // The observer shares the fuel system, so it lives as long as the state.
  state.AddWriteObserver([fuel](const LoggedWrite& write) {
    if (!Watched(write)) return;
    // A failure is logged and ends here, so it does not reach the code that made the write.
    try {
      fuel->Sync();
    } catch (const std::exception& error) {
      std::cerr << "fsim: the fuel system missed a write: " << error.what() << '\n';
    }
  });
  return fuel;
}

FuelSystem::FuelSystem(SimState& state)
    : state_(state),
      centreCapacity_(TokenOf(kCentreCapacityToken).startValue),
      capacity_(StartValues(kSideCapacityTokens)),
      quantity_(StartValues(kFuelQuantityTokens)),
      demandedFlow_(StartValues(kFuelFlowTokens)) {
  // Writing the offsets also fills seen_, so the first sync does not mistake the start values for
  // outside writes.
  std::lock_guard lock(mutex_);
  for (std::size_t tank = 0; tank < kSideTanks; ++tank) WriteTank(tank);
  WriteSideLevels(0);
  WriteSideLevels(1);
  RefreshFlows();
}

bool FuelSystem::Holds(std::uint32_t token) {
  return token == kCentreCapacityToken || IndexOf(kSideCapacityTokens, token) != kNotFound ||
         IndexOf(kFuelQuantityTokens, token) != kNotFound ||
         IndexOf(kFuelFlowTokens, token) != kNotFound;
}

double FuelSystem::Get(std::uint32_t token) {
  std::lock_guard lock(mutex_);
  SyncLocked();
  if (token == kCentreCapacityToken) return centreCapacity_;
  if (const std::size_t tank = IndexOf(kSideCapacityTokens, token); tank != kNotFound)
    return capacity_[tank];
  if (const std::size_t i = IndexOf(kFuelQuantityTokens, token); i != kNotFound)
    return quantity_[i];
  if (const std::size_t engine = IndexOf(kFuelFlowTokens, token); engine != kNotFound)
    return flow_[engine];
  throw std::invalid_argument("the fuel system holds no such token");
}

void FuelSystem::Set(std::uint32_t token, double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("the value is not a finite number");
  std::lock_guard lock(mutex_);
  // Outside writes must be taken in first: the levels rewritten below would otherwise overwrite a
  // poked one before it had counted.
  SyncLocked();
  if (token == kCentreCapacityToken) {
    centreCapacity_ = value;
  } else if (const std::size_t tank = IndexOf(kSideCapacityTokens, token); tank != kNotFound) {
    capacity_[tank] = value;
    WriteTank(tank);
    // The side's gallons stay, so its levels move: 100 gallons in a joint 200 stand at 4194304,
    // and in 400 at 2097152. Tanks 0 and 1 are side 0, tanks 2 and 3 side 1.
    WriteSideLevels(tank / 2);
  } else if (const std::size_t i = IndexOf(kFuelQuantityTokens, token); i != kNotFound) {
    quantity_[i] = value;
    // Index 0 is the centre tank, which has no level offset; 1 and 2 are sides 0 and 1.
    if (i > 0) WriteSideLevels(i - 1);
  } else if (const std::size_t engine = IndexOf(kFuelFlowTokens, token); engine != kNotFound) {
    demandedFlow_[engine] = value;
  } else {
    throw std::invalid_argument("the fuel system holds no such token");
  }
  RefreshFlows();
}

TankTable FuelSystem::table() {
  std::lock_guard lock(mutex_);
  return table_;
}

void FuelSystem::ChooseTable(TankTable table) {
  std::lock_guard lock(mutex_);
  // Set even when the table stays the same, so that choosing FS98MAIN also keeps ClassServed from
  // switching later.
  tableChosen_ = true;
  SelectLocked(table);
}

void FuelSystem::ClassServed(const std::string& windowClass) {
  std::lock_guard lock(mutex_);
  if (!tableChosen_ && TableOfClass(windowClass) == TankTable::kFs6Main) {
    SelectLocked(TankTable::kFs6Main);
  }
}

void FuelSystem::Sync() {
  std::lock_guard lock(mutex_);
  SyncLocked();
}

// The caller must hold mutex_. A side's quantity is worked out again only when one of its offsets
// changed, since recomputing it from rounded levels would alter a quantity set as a token.
void FuelSystem::SyncLocked() {
  const TankOffsets& offsets = OffsetsOf(table_);
  std::array<bool, 2> sideChanged{};
  for (std::size_t tank = 0; tank < kSideTanks; ++tank) {
    const std::uint32_t capacity = ReadU32(state_, offsets.capacity[tank]);
    if (capacity != seen_.capacity[tank]) {
      seen_.capacity[tank] = capacity;
      capacity_[tank] = capacity;
      sideChanged[tank / 2] = true;
    }
    const auto level = static_cast<std::int32_t>(ReadU32(state_, offsets.level[tank]));
    if (level != seen_.level[tank]) {
      seen_.level[tank] = level;
      sideChanged[tank / 2] = true;
    }
  }
  for (std::size_t side = 0; side < 2; ++side) {
    if (!sideChanged[side]) continue;
    double gallons = 0.0;
    for (std::size_t tank = 2 * side; tank < 2 * side + 2; ++tank) {
      // Capacities of 100 and 50 at levels 8388608 and 4194304 give 100 + 25 = 125 gallons. A
      // level can be negative, hence the floor of 0 below.
      gallons += capacity_[tank] * seen_.level[tank] / kFullTankLevel;
    }
    quantity_[1 + side] = std::max(gallons, 0.0);
  }
  RefreshFlows();
}

void FuelSystem::WriteTank(std::size_t tank) {
  const std::uint32_t capacity = WholeGallons(capacity_[tank]);
  PokeU32(state_, OffsetsOf(table_).capacity[tank], capacity);
  // Remembers the whole gallons written, not the exact value: a capacity set to 99.9 stays 99.9
  // here while its offset holds 99.
  seen_.capacity[tank] = capacity;
}

void FuelSystem::WriteSideLevels(std::size_t side) {
  const std::size_t main = 2 * side;
  const std::int32_t level = LevelOf(quantity_[1 + side], capacity_[main] + capacity_[main + 1]);
  for (std::size_t tank = main; tank < main + 2; ++tank) {
    PokeU32(state_, OffsetsOf(table_).level[tank], static_cast<std::uint32_t>(level));
    seen_.level[tank] = level;
  }
}

// Takes in new flows from the offsets, works out what each engine shows, and writes back what
// differs. The demanded flow is kept apart from the shown one, so an engine that was cut to 0 gets
// its old flow back.
void FuelSystem::RefreshFlows() {
  const std::uint8_t failed = state_.Read(kEngineFailuresOffset, 1)[0];
  for (std::size_t engine = 0; engine < kFlowOffsets.size(); ++engine) {
    const double shown = ReadF64(state_, kFlowOffsets[engine]);
    if (shown != seen_.flow[engine]) {
      seen_.flow[engine] = shown;
      // A NaN or infinity does not become the demand; the last loop puts the computed flow back
      // over it.
      if (std::isfinite(shown)) demandedFlow_[engine] = shown;
    }
  }
  const bool fuelGone = quantity_[0] + quantity_[1] + quantity_[2] <= 0.0;
  for (std::size_t engine = 0; engine < flow_.size(); ++engine) {
    const bool engineFailed = engine < 2 && (failed & (1u << engine)) != 0;
    flow_[engine] = fuelGone || engineFailed ? 0.0 : demandedFlow_[engine];
  }
  for (std::size_t engine = 0; engine < kFlowOffsets.size(); ++engine) {
    if (flow_[engine] == seen_.flow[engine]) continue;
    PokeF64(state_, kFlowOffsets[engine], flow_[engine]);
    // Without this note, a 0 written for a failed engine would be read next time as a new demand
    // of 0.
    seen_.flow[engine] = flow_[engine];
  }
}

void FuelSystem::SelectLocked(TankTable table) {
  if (table == table_) return;
  // Takes in the last writes made at the old table's offsets before they are cleared.
  SyncLocked();
  const TankOffsets& old = OffsetsOf(table_);
  // Clearing has to come before the new table is written, because the tables share offsets such as
  // 0x0B80 and a later 0 would wipe a new value.
  for (std::size_t tank = 0; tank < kSideTanks; ++tank) {
    PokeU32(state_, old.capacity[tank], 0);
    PokeU32(state_, old.level[tank], 0);
  }
  // WriteTank and WriteSideLevels look up their offsets through table_, so it changes before they
  // run.
  table_ = table;
  for (std::size_t tank = 0; tank < kSideTanks; ++tank) WriteTank(tank);
  WriteSideLevels(0);
  WriteSideLevels(1);
  RefreshFlows();
}

}  // namespace merrow::sim
