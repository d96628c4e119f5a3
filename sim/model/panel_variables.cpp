/*
 * Finds where a token's value lives and reads or writes it there: in the fuel system, at a bound
 * offset or in held_. Get and SetNumber try these places in the same order, and must, or a value
 * that was set would not be the one read back. Fuel and bound tokens leave no copy in held_, so a
 * change made at a bound offset shows at the next read.
 */
#include "sim/model/panel_variables.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "sim/script/json.h"

namespace merrow::sim {
namespace {

double ReadBound(const SimState& state, const OffsetBinding& binding) {
  const std::vector<std::uint8_t> bytes = state.Read(binding.offset, binding.type.sizeBytes);
  return link::DecodeNumber(binding.type, bytes);
}

void WriteBound(SimState& state, const TokenInfo& info, double value) {
  // Callers must have checked that the binding is set. The value is tested before the poke, so one
  // that does not fit leaves the offset as it was.
  const OffsetBinding& binding = *info.binding;
  const link::OffsetValueType& type = binding.type;
  if (!link::HoldsNumber(type, value)) {
    throw std::invalid_argument(
        fmt::format("token {} is the {}-bit {} integer at {}, which cannot hold that value",
                    TokenText(info.token), 8 * type.sizeBytes,
                    type.kind == link::OffsetValueKind::kSigned ? "signed" : "unsigned",
                    HexOffset(binding.offset)));
  }
  state.Poke(binding.offset, link::EncodeNumber(type, value));
}

bool IsBcd(std::uint32_t word) {
  // Checks four bits at a time from the right: 0x12A4 fails at its second digit, A, while 0 passes
  // with no digit to check.
  for (; word != 0; word >>= 4) {
    if ((word & 0xF) > 9) return false;
  }
  return true;
}

}  // namespace

TokenValue PanelVariables::Get(std::uint32_t token) const {
  if (FuelSystem::Holds(token)) return {TokenEncoding::kNumber, fuel_->Get(token), 0};
  const TokenInfo* info = FindToken(token);
  if (info != nullptr && info->binding) {
    const double bound = ReadBound(state_, *info->binding);
    if (info->encoding == TokenEncoding::kBcd) {
      // A double holds every 32-bit integer exactly, so the word loses no digit on its way through
      // ReadBound.
      return {TokenEncoding::kBcd, 0.0, static_cast<std::uint32_t>(bound)};
    }
    return {TokenEncoding::kNumber, bound, 0};
  }
  const auto held = held_.find(token);
  if (held != held_.end()) return held->second;
  if (info == nullptr) return {TokenEncoding::kNumber, 0.0, 0};
  return {info->encoding, info->startValue, 0};
}

gauge::ModuleVarValue PanelVariables::Lookup(std::uint32_t token) const {
  // Recorded here and not in Get, so a plain Get does not count as a lookup.
  lookedUp_.insert(token);
  const TokenValue value = Get(token);
  gauge::ModuleVarValue carried{};
  if (value.encoding == TokenEncoding::kBcd) {
    carried.raw = value.bcd;
  } else {
    carried.number = value.number;
  }
  return carried;
}

void PanelVariables::SetNumber(std::uint32_t token, double value) {
  const TokenInfo* info = FindToken(token);
  if (info != nullptr && info->encoding == TokenEncoding::kBcd) {
    throw std::invalid_argument("token " + TokenText(token) + " carries a BCD word (0x digits)");
  }
  if (!std::isfinite(value)) throw std::invalid_argument("the value is not a finite number");
  if (FuelSystem::Holds(token)) {
    fuel_->Set(token, value);
    return;
  }
  if (info != nullptr && info->binding) {
    WriteBound(state_, *info, value);
    return;
  }
  // Only a token's first value counts against the limit: with 256 held, a new unknown token is
  // refused while those 256 can still be changed. Entries are not removed, so the count never goes
  // down.
  if (info == nullptr && held_.find(token) == held_.end()) {
    if (unknownHeld_ >= kMostUnknownTokens) {
      throw std::invalid_argument(
          fmt::format("token {} has no known meaning, and {} such tokens already hold values",
                      TokenText(token), kMostUnknownTokens));
    }
    ++unknownHeld_;
  }
  held_[token] = {TokenEncoding::kNumber, value, 0};
}

void PanelVariables::SetBcd(std::uint32_t token, std::uint32_t bcdWord) {
  const TokenInfo* info = FindToken(token);
  // An unknown token is refused as well, since Get and SetNumber treat it as a number.
  if (info == nullptr || info->encoding != TokenEncoding::kBcd) {
    throw std::invalid_argument("token " + TokenText(token) + " is a number, not a BCD word");
  }
  if (!IsBcd(bcdWord)) {
    throw std::invalid_argument(HexOffset(bcdWord) + " has a digit above 9, so it is not BCD");
  }
  if (info->binding) {
    WriteBound(state_, *info, static_cast<double>(bcdWord));
    return;
  }
  held_[token] = {TokenEncoding::kBcd, 0.0, bcdWord};
}

}  // namespace merrow::sim
