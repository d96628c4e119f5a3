#include "sim/panel/panel_variables.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "sim/json.h"

namespace merrow::sim::panel {
namespace {

constexpr std::array<TokenInfo, 5> kTokens = {{
    {kTickCounterToken, "tick counter, 18 a second", TokenEncoding::kNumber, std::nullopt},
    {kSmokeSystemToken, "smoke system on", TokenEncoding::kNumber,
     OffsetBinding{0x05D8, link::FindOffsetValueType("u16")}},
    {0x10, "ADF frequency, hundreds to units of kHz", TokenEncoding::kBcd, std::nullopt},
    {0x12, "ADF frequency, thousands and tenths of kHz", TokenEncoding::kBcd, std::nullopt},
    {0x17, "COM frequency less its leading 1", TokenEncoding::kBcd, std::nullopt},
}};

double ReadBound(const SimState& state, const OffsetBinding& binding) {
  const std::vector<std::uint8_t> bytes = state.Read(binding.offset, binding.type.sizeBytes);
  return link::DecodeNumber(binding.type, bytes);
}

void WriteBound(SimState& state, const TokenInfo& info, double value) {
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
  for (; word != 0; word >>= 4) {
    if ((word & 0xF) > 9) return false;
  }
  return true;
}

}  // namespace

std::string TokenText(std::uint32_t token) {
  return fmt::format("0x{:02x}", token);
}

const TokenInfo* FindToken(std::uint32_t token) {
  for (const TokenInfo& info : kTokens) {
    if (info.token == token) return &info;
  }
  return nullptr;
}

TokenValue PanelVariables::Get(std::uint32_t token) const {
  const TokenInfo* info = FindToken(token);
  if (info != nullptr && info->binding) {
    const double bound = ReadBound(state_, *info->binding);
    if (info->encoding == TokenEncoding::kBcd) {
      return {TokenEncoding::kBcd, 0.0, static_cast<std::uint32_t>(bound)};
    }
    return {TokenEncoding::kNumber, bound, 0};
  }
  const auto held = held_.find(token);
  if (held != held_.end()) return held->second;
  return {info != nullptr ? info->encoding : TokenEncoding::kNumber, 0.0, 0};
}

gauge::ModuleVarValue PanelVariables::Lookup(std::uint32_t token) const {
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
  if (info != nullptr && info->binding) {
    WriteBound(state_, *info, value);
    return;
  }
  held_[token] = {TokenEncoding::kNumber, value, 0};
}

void PanelVariables::SetBcd(std::uint32_t token, std::uint32_t bcdWord) {
  const TokenInfo* info = FindToken(token);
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

}  // namespace merrow::sim::panel
