#include "sim/panel/panel_variables.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/little_endian.h"
#include "sim/json.h"

namespace merrow::sim::panel {
namespace {

constexpr std::array<TokenInfo, 5> kTokens = {{
    {kTickCounterToken, "tick counter, 18 a second", TokenEncoding::kNumber, std::nullopt},
    {kSmokeSystemToken, "smoke system on", TokenEncoding::kNumber,
     OffsetBinding{0x05D8, OffsetType::kU16}},
    {0x10, "ADF frequency, hundreds to units of kHz", TokenEncoding::kBcd, std::nullopt},
    {0x12, "ADF frequency, thousands and tenths of kHz", TokenEncoding::kBcd, std::nullopt},
    {0x17, "COM frequency less its leading 1", TokenEncoding::kBcd, std::nullopt},
}};

struct TypeShape {
  std::uint32_t sizeBytes;
  bool isSigned;
  bool isFloat;
};

TypeShape ShapeOf(OffsetType type) {
  switch (type) {
    case OffsetType::kU8:
      return {1, false, false};
    case OffsetType::kU16:
      return {2, false, false};
    case OffsetType::kU32:
      return {4, false, false};
    case OffsetType::kS8:
      return {1, true, false};
    case OffsetType::kS16:
      return {2, true, false};
    case OffsetType::kS32:
      return {4, true, false};
    case OffsetType::kF64:
      return {8, false, true};
  }
  return {0, false, false};
}

double ReadBound(const SimState& state, const OffsetBinding& binding) {
  const TypeShape shape = ShapeOf(binding.type);
  const std::vector<std::uint8_t> bytes = state.Read(binding.offset, shape.sizeBytes);
  const std::uint64_t raw = platform::LoadLittleEndian(bytes.data(), bytes.size());
  if (shape.isFloat) return std::bit_cast<double>(raw);
  if (!shape.isSigned) return static_cast<double>(raw);
  const std::uint32_t unusedBits = 64 - 8 * shape.sizeBytes;
  return static_cast<double>(static_cast<std::int64_t>(raw << unusedBits) >> unusedBits);
}

void WriteBound(SimState& state, const TokenInfo& info, double value) {
  const OffsetBinding& binding = *info.binding;
  const TypeShape shape = ShapeOf(binding.type);
  std::vector<std::uint8_t> bytes(shape.sizeBytes);
  if (shape.isFloat) {
    platform::StoreLittleEndian(std::bit_cast<std::uint64_t>(value), bytes.data(), bytes.size());
  } else {
    const double bits = 8.0 * shape.sizeBytes;
    const double min = shape.isSigned ? -std::exp2(bits - 1) : 0.0;
    const double max = shape.isSigned ? std::exp2(bits - 1) - 1 : std::exp2(bits) - 1;
    if (!(value >= min && value <= max) || value != std::trunc(value)) {
      throw std::invalid_argument("token " + TokenText(info.token) + " is the " +
                                  std::to_string(8 * shape.sizeBytes) + "-bit " +
                                  (shape.isSigned ? "signed" : "unsigned") + " integer at " +
                                  HexOffset(binding.offset) + ", which cannot hold that value");
    }
    platform::StoreLittleEndian(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)),
                                bytes.data(), bytes.size());
  }
  state.Poke(binding.offset, bytes);
}

bool IsBcd(std::uint32_t word) {
  for (; word != 0; word >>= 4) {
    if ((word & 0xF) > 9) return false;
  }
  return true;
}

}  // namespace

std::string TokenText(std::uint32_t token) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(token));
  return text;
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
