/*
 * Holds the values behind the tokens that gauges look up. Get asks the fuel system first, then
 * simulated memory for a token bound to an offset, then the values set here, and last the table's
 * start value. SetNumber and SetBcd check the encoding and the value, then store in the first of
 * these places that applies, so a later Get finds what was set. Lookup is the modules' way in: it
 * wraps Get and also remembers which tokens were asked for.
 */
#include "sim/panel/panel_variables.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "sim/json.h"

namespace merrow::sim::panel {
namespace {

// Makes a row for a plain number with no offset behind it: it reads as startValue until SetNumber
// stores something in held_.
constexpr TokenInfo Held(std::uint32_t token, const char* meaning, double startValue) {
  return {token, meaning, TokenEncoding::kNumber, std::nullopt, startValue};
}

// Searched from the top, so a token should have one row; the order is otherwise free. For a token
// the fuel system holds, Get does not reach the row's startValue.
constexpr TokenInfo kTokens[] = {
    {kTickCounterToken, "tick counter, 18 a second", TokenEncoding::kNumber, std::nullopt},
    {kSmokeSystemToken, "smoke system on", TokenEncoding::kNumber,
     OffsetBinding{0x05D8, link::FindOffsetValueType("u16")}},
    {0x10, "ADF frequency, hundreds to units of kHz", TokenEncoding::kBcd, std::nullopt},
    {0x12, "ADF frequency, thousands and tenths of kHz", TokenEncoding::kBcd, std::nullopt},
    {0x17, "COM frequency less its leading 1", TokenEncoding::kBcd, std::nullopt},
    Held(0x02, "ground elevation, metres x 256", 0.0),
    Held(0x3C, "on the ground (or afloat): non-zero", 1.0),
    Held(0x40, "Mach number, 20480 = Mach 1", 0.0),
    Held(0x49, "altitude, metres", 0.0),
    Held(0x56, "heading, degrees", 0.0),
    Held(0x6b, "course set on the remote compass's course transmitter, degrees", 0.0),
    Held(0x89, "engine 1 fuel flow, US gallons per hour", 0.0),
    Held(0xAC, "engine 2 fuel flow, US gallons per hour", 0.0),
    Held(0xCF, "engine 3 fuel flow, US gallons per hour", 0.0),
    Held(0xF2, "engine 4 fuel flow, US gallons per hour", 0.0),
    Held(0x10B, "number of engines", 2.0),
    Held(0x122, "centre tank capacity, US gallons", 0.0),
    Held(0x124, "left main tank capacity, US gallons", 300.0),
    Held(0x126, "left auxiliary tank capacity, US gallons", 100.0),
    Held(0x12A, "right main tank capacity, US gallons", 300.0),
    Held(0x12C, "right auxiliary tank capacity, US gallons", 100.0),
    Held(0x12F, "fuel quantity, one of the three summed as fuel on board, US gallons", 300.0),
    Held(0x130, "fuel quantity, one of the three summed as fuel on board, US gallons", 0.0),
    Held(0x131, "fuel quantity, one of the three summed as fuel on board, US gallons", 300.0),
    Held(0x132, "fuel weight, pounds per US gallon", 6.0),
    Held(0x14F, "unit system: 0 US, else metric", 0.0),
    Held(0x155, "outside air temperature, degrees Celsius", 15.0),
    Held(0x157, "wind speed, knots", 0.0),
    Held(0x158, "direction the wind blows from, degrees", 0.0),
    {0x80, "engine 1 throttle lever, 0 to 16383", TokenEncoding::kNumber,
     OffsetBinding{0x088C, link::FindOffsetValueType("s16")}},
    Held(0x81, "engine 1 middle lever of the throttle quadrant, 0 to 16383", 0.0),
    Held(0x82, "engine 1 outer lever of the throttle quadrant, 0 to 16383", 0.0),
    {0xa3, "engine 2 throttle lever, 0 to 16383", TokenEncoding::kNumber,
     OffsetBinding{0x0924, link::FindOffsetValueType("s16")}},
    Held(0xa4, "engine 2 middle lever of the throttle quadrant, 0 to 16383", 0.0),
    Held(0xa5, "engine 2 outer lever of the throttle quadrant, 0 to 16383", 0.0),
};

// Reads exactly as many bytes as the bound type has, two for a u16 or s16, and decodes them.
double ReadBound(const SimState& state, const OffsetBinding& binding) {
  const std::vector<std::uint8_t> bytes = state.Read(binding.offset, binding.type.sizeBytes);
  return link::DecodeNumber(binding.type, bytes);
}

// The caller must have checked that info.binding is set, since it is dereferenced here untested.
void WriteBound(SimState& state, const TokenInfo& info, double value) {
  const OffsetBinding& binding = *info.binding;
  const link::OffsetValueType& type = binding.type;
  // Checked before encoding, so a refused value leaves memory unchanged. Token 0x80 is an s16,
  // which ends at 32767: 40000 is refused with a message naming a 16-bit signed integer.
  if (!link::HoldsNumber(type, value)) {
    throw std::invalid_argument(
        fmt::format("token {} is the {}-bit {} integer at {}, which cannot hold that value",
                    TokenText(info.token), 8 * type.sizeBytes,
                    type.kind == link::OffsetValueKind::kSigned ? "signed" : "unsigned",
                    HexOffset(binding.offset)));
  }
  state.Poke(binding.offset, link::EncodeNumber(type, value));
}

// Tests four bits at a time from the low end. 0x1234 passes; 0x12A4 passes its 4 and fails at the
// A, which is 10. Zero has no digits to test and passes.
bool IsBcd(std::uint32_t word) {
  for (; word != 0; word >>= 4) {
    if ((word & 0xF) > 9) return false;
  }
  return true;
}

}  // namespace

// Pads to at least two digits: 2 gives "0x02" and 0x10B gives "0x10b".
std::string TokenText(std::uint32_t token) {
  return fmt::format("0x{:02x}", token);
}

// The result points into the static table, so it stays valid; it is null for a token without a
// row.
const TokenInfo* FindToken(std::uint32_t token) {
  for (const TokenInfo& info : kTokens) {
    if (info.token == token) return &info;
  }
  return nullptr;
}

TokenValue PanelVariables::Get(std::uint32_t token) const {
  if (FuelSystem::Holds(token)) return {TokenEncoding::kNumber, fuel_->Get(token), 0};
  const TokenInfo* info = FindToken(token);
  if (info != nullptr && info->binding) {
    const double bound = ReadBound(state_, *info->binding);
    if (info->encoding == TokenEncoding::kBcd) {
      // A BCD token carries its digits in bcd and leaves number at 0; the other returns do the
      // reverse.
      return {TokenEncoding::kBcd, 0.0, static_cast<std::uint32_t>(bound)};
    }
    return {TokenEncoding::kNumber, bound, 0};
  }
  const auto held = held_.find(token);
  if (held != held_.end()) return held->second;
  // A token without a row is no error: it reads as 0 until SetNumber gives it a value.
  if (info == nullptr) return {TokenEncoding::kNumber, 0.0, 0};
  return {info->encoding, info->startValue, 0};
}

gauge::ModuleVarValue PanelVariables::Lookup(std::uint32_t token) const {
  // Recorded before the value is found, so tokens without a row or a value are remembered too.
  lookedUp_.insert(token);
  const TokenValue value = Get(token);
  gauge::ModuleVarValue carried{};
  // Fills the one field that fits the encoding, as the module reads either a raw word or a double.
  if (value.encoding == TokenEncoding::kBcd) {
    carried.raw = value.bcd;
  } else {
    carried.number = value.number;
  }
  return carried;
}

// All checks that need no store come first, so a refused call changes nothing. A token without a
// row is accepted and kept in held_.
void PanelVariables::SetNumber(std::uint32_t token, double value) {
  const TokenInfo* info = FindToken(token);
  if (info != nullptr && info->encoding == TokenEncoding::kBcd) {
    throw std::invalid_argument("token " + TokenText(token) + " carries a BCD word (0x digits)");
  }
  // Refuses NaN and the infinities before any of the stores sees them.
  if (!std::isfinite(value)) throw std::invalid_argument("the value is not a finite number");
  if (FuelSystem::Holds(token)) {
    fuel_->Set(token, value);
    return;
  }
  if (info != nullptr && info->binding) {
    WriteBound(state_, *info, value);
    return;
  }
  held_[token] = {TokenEncoding::kNumber, value, 0};
}

void PanelVariables::SetBcd(std::uint32_t token, std::uint32_t bcdWord) {
  const TokenInfo* info = FindToken(token);
  // Stricter than SetNumber: a token without a row counts as a number here and is refused.
  if (info == nullptr || info->encoding != TokenEncoding::kBcd) {
    throw std::invalid_argument("token " + TokenText(token) + " is a number, not a BCD word");
  }
  if (!IsBcd(bcdWord)) {
    throw std::invalid_argument(HexOffset(bcdWord) + " has a digit above 9, so it is not BCD");
  }
  if (info->binding) {
    // A double holds every 32-bit integer exactly, so no digit is lost on the way to the encoder.
    WriteBound(state_, *info, static_cast<double>(bcdWord));
    return;
  }
  held_[token] = {TokenEncoding::kBcd, 0.0, bcdWord};
}

}  // namespace merrow::sim::panel
