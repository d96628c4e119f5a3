#pragma once
// The offset types linkprobe offers (u8 u16 u32 s16 s32 f64 hex str), how it prints a value
// read and how a value given on the command line becomes bytes, through link/offset_value.h.
// Every error is a link::OffsetValueError.

#include <cstdint>
#include <string>
#include <vector>

#include "link/offset_value.h"

namespace merrow::linkprobe {

struct ReadType {
  const link::OffsetValueType* type = nullptr;
  std::uint32_t sizeBytes = 0;  // for hex and str: the N given, at most 0x10000
};

// The type of a name linkprobe offers.
const link::OffsetValueType& ProbeType(const std::string& name);
// "u32", or "hex N" / "str N" with N taken from lengthText.
ReadType ParseReadType(const std::string& name, const std::string& lengthText);
// u8 u16 u32 as 0x-prefixed upper-case hex of their width, s16 s32 in decimal, f64 with full
// precision, hex as lower-case digits, str up to the first 0 byte.
std::string FormatValue(const std::string& typeName, const std::vector<std::uint8_t>& bytes);
// The bytes to write for a value; str gives the text followed by one 0 byte.
std::vector<std::uint8_t> EncodeValue(const std::string& typeName, const std::string& value);

}  // namespace merrow::linkprobe
