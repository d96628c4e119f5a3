#pragma once
// The panel variables (tokens) fsim serves, one table: each token's number, name, unit, the
// range of values it takes and the step between them, how it travels in a module variable, how
// the cockpit page shows it and the value it starts with.
// The listed tokens start as a flying boat parked on the water at sea level, engines stopped;
// a token not listed is a number held by the panel variables, 0 until it is set.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "link/offset_value.h"

namespace merrow::sim {

inline constexpr std::uint32_t kTickCounterToken = 0x01;
inline constexpr std::uint32_t kSmokeSystemToken = 0x0f;
inline constexpr std::uint32_t kAdfHundredsToUnitsToken = 0x10;
inline constexpr std::uint32_t kAdfThousandsAndTenthsToken = 0x12;
inline constexpr std::uint32_t kComFrequencyToken = 0x17;
inline constexpr std::uint32_t kMachToken = 0x40;
inline constexpr std::uint32_t kCourseToken = 0x6b;
// Engine 1's inner (throttle), middle and outer levers, then engine 2's.
inline constexpr std::array<std::uint32_t, 6> kLeverTokens{0x80, 0x81, 0x82, 0xa3, 0xa4, 0xa5};
// Engines 1 to 4.
inline constexpr std::array<std::uint32_t, 4> kFuelFlowTokens{0x89, 0xAC, 0xCF, 0xF2};
inline constexpr std::uint32_t kCentreCapacityToken = 0x122;
// Left main, left auxiliary, right main, right auxiliary.
inline constexpr std::array<std::uint32_t, 4> kSideCapacityTokens{0x124, 0x126, 0x12A, 0x12C};
// Centre, left, right.
inline constexpr std::array<std::uint32_t, 3> kFuelQuantityTokens{0x12F, 0x130, 0x131};

inline constexpr double kMachOne = 20480.0;  // the Mach token's value at Mach 1

enum class TokenEncoding { kNumber, kBcd };

// A token that names the same simulator value as an IPC offset.
struct OffsetBinding {
  std::uint32_t offset = 0;
  link::OffsetValueType type;  // a number type
};

// The values a token takes, both ends included; a BCD token's as words.
struct TokenRange {
  double min = 0.0;
  double max = 0.0;
};

// How the cockpit page shows and takes a token's value.
enum class TokenDisplay {
  kNumber,
  kFlag,           // 0 off, 1 on
  kChoices,        // one of the token's named choices
  kComFrequency,   // the COM word as "123.450 MHz"
  kAdfFrequency,   // one of the ADF's two words, both shown as one "345.0 kHz"
};

struct TokenChoice {
  double value = 0.0;
  const char* name = "";
};

struct TokenInfo {
  std::uint32_t token = 0;
  const char* name = "";  // what the value means, as the cockpit page shows it
  const char* unit = "";  // "" for a count, a flag or a BCD word
  TokenEncoding encoding = TokenEncoding::kNumber;
  std::optional<OffsetBinding> binding;
  TokenRange range;
  double startValue = 0.0;  // the value before anything sets it (a bound token's offset rules)
  double step = 1.0;        // the smallest change that means something, in the token's unit
  TokenDisplay display = TokenDisplay::kNumber;
  std::span<const TokenChoice> choices;  // kChoices: every value the token takes, named
};

// Every listed token, in the table's order.
std::span<const TokenInfo> Tokens();
// The token's entry; null for a token not listed.
const TokenInfo* FindToken(std::uint32_t token);
// The entry of a listed token; throws std::logic_error for another.
const TokenInfo& TokenOf(std::uint32_t token);

// "number", "flag", "choices", "com-frequency", "adf-frequency": the display as the page names it.
const char* TokenDisplayName(TokenDisplay display);

// "0x0f": lower-case hexadecimal with at least two digits, as tokens are shown.
std::string TokenText(std::uint32_t token);

}  // namespace merrow::sim
