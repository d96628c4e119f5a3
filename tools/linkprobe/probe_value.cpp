/*
 * Connects the type names typed on the command line to the link's value types, and values to bytes
 * in both directions. Reading, printing and encoding all look their type up through ProbeType, so
 * a name linkprobe does not offer throws before anything is converted. The conversions themselves
 * are left to the link functions.
 */
#include "tools/linkprobe/probe_value.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace merrow::linkprobe {
namespace {

constexpr std::uint32_t kLongestRead = 0x10000;
constexpr std::array<std::string_view, 8> kProbeTypes = {"u8",  "u16", "u32", "s16",
                                                         "s32", "f64", "hex", "str"};

}  // namespace

const link::OffsetValueType& ProbeType(const std::string& name) {
  if (std::find(kProbeTypes.begin(), kProbeTypes.end(), name) == kProbeTypes.end()) {
    throw link::OffsetValueError("linkprobe offers no type \"" + name +
                                 "\" (u8 u16 u32 s16 s32 f64 hex str)");
  }
  return link::FindOffsetValueType(name);
}

ReadType ParseReadType(const std::string& name, const std::string& lengthText) {
  const link::OffsetValueType& type = ProbeType(name);
  // A size of 0 marks a type whose length the user gives. "u32" yields 4 and ignores lengthText,
  // while "str" with "257" yields 257.
  if (type.sizeBytes != 0) return {&type, type.sizeBytes};
  return {&type, static_cast<std::uint32_t>(link::ParseInteger(lengthText, 0, kLongestRead))};
}

std::string FormatValue(const std::string& typeName, const std::vector<std::uint8_t>& bytes) {
  const link::OffsetValueType& type = ProbeType(typeName);
  switch (type.kind) {
    case link::OffsetValueKind::kUnsigned:
      // Two digits per byte, padded with zeros: a u16 holding 1 prints as 0x0001.
      return fmt::format("0x{:0{}X}", link::DecodeInteger(type, bytes), 2 * type.sizeBytes);
    case link::OffsetValueKind::kSigned:
      return fmt::format("{}", link::DecodeInteger(type, bytes));
    case link::OffsetValueKind::kFloat: {
      // The C library's %.17g, which spells a NaN as each build's C library always has.
      char text[64];
      // 17 significant digits are enough to tell any two doubles apart, and the longest such text
      // fits easily in the buffer.
      std::snprintf(text, sizeof text, "%.17g", link::DecodeNumber(type, bytes));
      return text;
    }
    case link::OffsetValueKind::kHex:
      return link::HexDigits(bytes);
    case link::OffsetValueKind::kText:
      return link::DecodeText(bytes);
  }
  return {};
}

std::vector<std::uint8_t> EncodeValue(const std::string& typeName, const std::string& value) {
  return link::EncodeOffsetValue(ProbeType(typeName), value);
}

}  // namespace merrow::linkprobe
