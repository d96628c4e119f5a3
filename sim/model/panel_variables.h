#pragma once
// The panel variables the gauges read through lookup_var, on top of fsim's state store (the
// tokens are listed in tokens.h). A token that names the same simulator value as an IPC
// offset is bound to that offset, so both sides see one value (the smoke switch at 0x05D8 is
// token 0x0f); the fuel system's tokens are coupled to its offsets by the FuelSystem; every
// other token is held here. A token's encoding says how its value travels in a module
// variable: an 8-byte float, or a BCD word in the low 32 bits (frequencies).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "gauges/framework/panel_contract.h"
#include "sim/model/fuel_system.h"
#include "sim/model/state.h"
#include "sim/model/tokens.h"

namespace merrow::sim {

// What `var` and lookup_var see of one token.
struct TokenValue {
  TokenEncoding encoding = TokenEncoding::kNumber;
  double number = 0.0;    // kNumber
  std::uint32_t bcd = 0;  // kBcd
};

class PanelVariables {
 public:
  // Tokens of no known meaning a module may still look up, held up to this many.
  static constexpr std::size_t kMostUnknownTokens = 256;

  explicit PanelVariables(SimState& state) : state_(state), fuel_(FuelSystem::Attach(state)) {}

  TokenValue Get(std::uint32_t token) const;
  // The value as a module variable carries it.
  gauge::ModuleVarValue Lookup(std::uint32_t token) const;
  // Sets a number token; a bound token writes its offset as the script's poke does. Throws
  // std::invalid_argument when the value does not fit the offset's type exactly, the token
  // carries BCD, or it is one more token of no known meaning than kMostUnknownTokens.
  void SetNumber(std::uint32_t token, double value);
  // Sets a BCD token's word (a bound token writes it to its offset as it stands); throws
  // std::invalid_argument for a number token or a word that is not BCD.
  void SetBcd(std::uint32_t token, std::uint32_t bcdWord);

  // The tank capacities, fuel quantities and engine fuel flows (see fuel_system.h).
  FuelSystem& fuel() { return *fuel_; }

  // Every token a module has looked up so far.
  const std::set<std::uint32_t>& lookedUpTokens() const { return lookedUp_; }

 private:
  SimState& state_;
  std::shared_ptr<FuelSystem> fuel_;
  std::map<std::uint32_t, TokenValue> held_;
  std::size_t unknownHeld_ = 0;
  mutable std::set<std::uint32_t> lookedUp_;
};

}  // namespace merrow::sim
