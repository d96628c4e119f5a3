#pragma once
// Typed values of simulator offsets, as the tools and fsim's script write them: the types
// u8 u16 u32 s8 s16 s32 f64 str hex, numbers in decimal or 0x hexadecimal, a value's text
// encoded to the offset's little-endian bytes and bytes decoded back. Every error is an
// OffsetValueError whose text says what is wrong with which input.

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace merrow::link {

class OffsetValueError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

enum class OffsetValueKind { kUnsigned, kSigned, kFloat, kText, kHex };

struct OffsetValueType {
  std::string_view name;
  OffsetValueKind kind = OffsetValueKind::kUnsigned;
  std::uint32_t sizeBytes = 0;  // 0 for str and hex, whose length the caller gives

  constexpr bool isNumber() const {
    return kind == OffsetValueKind::kUnsigned || kind == OffsetValueKind::kSigned ||
           kind == OffsetValueKind::kFloat;
  }
};

inline constexpr std::array<OffsetValueType, 9> kOffsetValueTypes = {{
    {"u8", OffsetValueKind::kUnsigned, 1},
    {"u16", OffsetValueKind::kUnsigned, 2},
    {"u32", OffsetValueKind::kUnsigned, 4},
    {"s8", OffsetValueKind::kSigned, 1},
    {"s16", OffsetValueKind::kSigned, 2},
    {"s32", OffsetValueKind::kSigned, 4},
    {"f64", OffsetValueKind::kFloat, 8},
    {"str", OffsetValueKind::kText, 0},
    {"hex", OffsetValueKind::kHex, 0},
}};

// The type of the name; throws for an unknown one, naming the types there are. In a constant
// expression a misspelt name does not compile.
constexpr const OffsetValueType& FindOffsetValueType(std::string_view name) {
  for (const OffsetValueType& type : kOffsetValueTypes) {
    if (type.name == name) return type;
  }
  throw OffsetValueError("unknown type \"" + std::string(name) +
                         "\" (u8 u16 u32 s8 s16 s32 f64 str hex)");
}

// Decimal with an optional '-', or 0x hexadecimal (also with '-'), within [min, max].
std::int64_t ParseInteger(std::string_view text, std::int64_t min, std::int64_t max);
// Decimal or 0x hexadecimal within 32 bits.
std::uint32_t ParseNumber(std::string_view text);
// A 32-bit offset; the second form also below offsetSpaceBytes.
std::uint32_t ParseOffset(std::string_view text);
std::uint32_t ParseOffset(std::string_view text, std::uint32_t offsetSpaceBytes);
// A finite decimal number.
double ParseDecimal(std::string_view text);
// An even count of hex digits of either case, at least two.
std::vector<std::uint8_t> ParseHexDigits(std::string_view text);
// Lower-case, two digits a byte, no blanks.
std::string HexDigits(std::span<const std::uint8_t> bytes);

// The bytes of a value given as text. Integers are decimal or 0x hexadecimal; a signed type
// takes negative decimals, or 0x hexadecimal up to the type's full bit pattern. f64 takes a
// decimal number, hex its digits; str gives the text as it stands followed by one 0 byte.
std::vector<std::uint8_t> EncodeOffsetValue(const OffsetValueType& type, std::string_view text);
// True when a number type holds the value exactly: an integer type only whole numbers in its
// range.
bool HoldsNumber(const OffsetValueType& type, double value);
// The bytes of a number in a number type; throws unless the type holds it.
std::vector<std::uint8_t> EncodeNumber(const OffsetValueType& type, double value);

// The value of an integer type's bytes, a signed one's sign-extended.
std::int64_t DecodeInteger(const OffsetValueType& type, std::span<const std::uint8_t> bytes);
// The value of a number type's bytes.
double DecodeNumber(const OffsetValueType& type, std::span<const std::uint8_t> bytes);
// A str value: the bytes up to the first 0, or all of them.
std::string DecodeText(std::span<const std::uint8_t> bytes);

}  // namespace merrow::link
