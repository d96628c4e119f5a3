#pragma once
// Offset types of linkprobe: how many bytes each reads or writes, how a value is printed and
// how a value given on the command line becomes bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace merrow::linkprobe {

struct ValueType {
  std::string name;         // u8 u16 u32 s16 s32 f64 hex str
  std::uint32_t sizeBytes;  // for hex and str: the N given
};

// Parses "u32", or "hex N" / "str N" with N taken from lengthText (reads only). Nothing for an
// unknown type or a bad length.
std::optional<ValueType> ParseReadType(const std::string& name, const std::string& lengthText);
// u8 u16 u32 as 0x-prefixed upper-case hex of their width, s16 s32 in decimal, f64 with full
// precision, hex as lower-case digits, str up to the first 0 byte.
std::string FormatValue(const std::string& typeName, const std::vector<std::uint8_t>& bytes);
// The bytes to write for a value; nothing when the value does not fit the type. str gives the
// text followed by one 0 byte.
std::optional<std::vector<std::uint8_t>> EncodeValue(const std::string& typeName,
                                                     const std::string& value);
// Decimal or 0x hexadecimal, within 32 bits.
std::optional<std::uint32_t> ParseOffset(const std::string& text);

}  // namespace merrow::linkprobe
