/*
 * Converts between the text or number a user gives for an offset and the little-endian bytes that
 * stand for it. The parsers turn text into checked numbers or bytes, the Encode functions use them
 * to lay out a value as its OffsetValueType says, and the Decode functions go the other way.
 * Nothing is kept between calls. Bad input ends in an OffsetValueError that quotes the text, type
 * or value concerned, so no partial result is returned.
 */
#include "link/offset_value.h"

#include <fmt/format.h>

#include <bit>
#include <charconv>
#include <cmath>

#include "formats/little_endian.h"

namespace merrow::link {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsInteger(const OffsetValueType& type) {
  return type.kind == OffsetValueKind::kUnsigned || type.kind == OffsetValueKind::kSigned;
}

void ExpectNumberType(const OffsetValueType& type) {
  if (!type.isNumber()) throw OffsetValueError(fmt::format("{} is not a number type", type.name));
}

void ExpectSize(const OffsetValueType& type, std::span<const std::uint8_t> bytes) {
  if (bytes.size() != type.sizeBytes) {
    throw OffsetValueError(
        fmt::format("{} takes {} bytes, not {}", type.name, type.sizeBytes, bytes.size()));
  }
}

// A negative number arrives as its 64-bit two's complement, whose low bytes are also its narrower
// form: -2 in two bytes is FE FF.
std::vector<std::uint8_t> LittleEndianBytes(std::uint64_t value, std::uint32_t sizeBytes) {
  std::vector<std::uint8_t> bytes(sizeBytes);
  formats::StoreLittleEndian(value, bytes.data(), bytes.size());
  return bytes;
}

}  // namespace

// Takes an optional minus, then decimal digits or 0x and hex digits, so "-0x10" is -16. The sign
// is removed first and the magnitude parsed as unsigned, which makes a second minus invalid.
std::int64_t ParseInteger(std::string_view text, std::int64_t min, std::int64_t max) {
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  int base = 10;
  // A bare "0x" is too short to count as a prefix; it is parsed as decimal, stops at the x and is
  // refused.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint64_t magnitude = 0;
  const auto result =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  // On overflow from_chars still moves past all the digits, so an overlong number gets by this
  // check and is reported as out of range, while one with trailing characters is not a number.
  if (digits.empty() || result.ec == std::errc::invalid_argument ||
      result.ptr != digits.data() + digits.size()) {
    throw OffsetValueError(fmt::format("\"{}\" is not a number", text));
  }
  // The negative side reaches one further, to 2^63, the magnitude of the lowest std::int64_t.
  const bool tooLarge = result.ec == std::errc::result_out_of_range ||
                        magnitude > (negative ? 0x8000000000000000u : 0x7FFFFFFFFFFFFFFFu);
  std::int64_t value = 0;
  if (!tooLarge) {
    // The subtraction is done unsigned, because negating 2^63 as a signed number would overflow.
    value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  }
  if (tooLarge || value < min || value > max) {
    throw OffsetValueError(fmt::format("\"{}\" is out of range ({} to {})", text, min, max));
  }
  return value;
}

std::uint32_t ParseNumber(std::string_view text) {
  return static_cast<std::uint32_t>(ParseInteger(text, 0, 0xFFFFFFFF));
}

std::uint32_t ParseOffset(std::string_view text) {
  return ParseNumber(text);
}

std::uint32_t ParseOffset(std::string_view text, std::uint32_t offsetSpaceBytes) {
  const std::uint32_t offset = ParseNumber(text);
  // For a space of 0x10000 bytes the last valid offset is 0xFFFF.
  if (offset >= offsetSpaceBytes) {
    throw OffsetValueError(
        fmt::format("offset {} lies outside the offset space (0x0000 to 0x{:04X})", text,
                    offsetSpaceBytes - 1));
  }
  return offset;
}

double ParseDecimal(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", hence the test for a finite value. "1e3" is accepted
  // as 1000; "1e999" fails with a range error.
  if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
    throw OffsetValueError(fmt::format("\"{}\" is not a decimal number", text));
  }
  return value;
}

std::vector<std::uint8_t> ParseHexDigits(std::string_view text) {
  // An even length is what lets the loop read text[i + 1] without running past the end.
  if (text.size() % 2 != 0) {
    throw OffsetValueError(fmt::format("\"{}\" has an odd number of hex digits", text));
  }
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigitValue(text[i]);
    const int low = HexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) throw OffsetValueError(fmt::format("\"{}\" is not hex digits", text));
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  // Empty text has an even length and skips the loop, so it is caught here.
  if (bytes.empty()) throw OffsetValueError("no hex digits");
  return bytes;
}

std::string HexDigits(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

std::vector<std::uint8_t> EncodeOffsetValue(const OffsetValueType& type, std::string_view text) {
  switch (type.kind) {
    case OffsetValueKind::kUnsigned:
    case OffsetValueKind::kSigned: {
      const std::uint32_t bits = 8 * type.sizeBytes;
      // The shift is defined only for fewer than 64 bits. For two bytes the result is 65535.
      const auto unsignedMax = static_cast<std::int64_t>((std::uint64_t{1} << bits) - 1);
      const bool hexadecimal =
          text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
      std::int64_t value = 0;
      // Hexadecimal gives the bit pattern, even for a signed type: for two signed bytes "0xFFFE"
      // is accepted and stored as -2, while "65534" is refused because decimal is limited to
      // -32768 to 32767.
      if (type.kind == OffsetValueKind::kUnsigned || hexadecimal) {
        value = ParseInteger(text, 0, unsignedMax);
      } else {
        const std::int64_t signedMax = unsignedMax / 2;
        value = ParseInteger(text, -signedMax - 1, signedMax);
      }
      return LittleEndianBytes(static_cast<std::uint64_t>(value), type.sizeBytes);
    }
    case OffsetValueKind::kFloat:
      // These are the bits of a 64-bit double, so a float type has to be eight bytes wide.
      return LittleEndianBytes(std::bit_cast<std::uint64_t>(ParseDecimal(text)), type.sizeBytes);
    case OffsetValueKind::kText: {
      // The length comes from the text and not from type.sizeBytes; empty text becomes the single
      // 0 byte.
      std::vector<std::uint8_t> bytes(text.begin(), text.end());
      bytes.push_back(0);
      return bytes;
    }
    case OffsetValueKind::kHex:
      return ParseHexDigits(text);
  }
  throw OffsetValueError(fmt::format("unknown type \"{}\"", type.name));
}

// Tells whether EncodeNumber can store the value exactly. An integer type refuses fractions, and
// NaN too, since its comparisons are false; a float type takes any value, and text and hex types
// take none.
bool HoldsNumber(const OffsetValueType& type, double value) {
  if (type.kind == OffsetValueKind::kFloat) return true;
  if (!IsInteger(type)) return false;
  const int bits = 8 * static_cast<int>(type.sizeBytes);
  const bool isSigned = type.kind == OffsetValueKind::kSigned;
  const double min = isSigned ? -std::ldexp(1.0, bits - 1) : 0.0;
  const double max = isSigned ? std::ldexp(1.0, bits - 1) - 1 : std::ldexp(1.0, bits) - 1;
  return value >= min && value <= max && value == std::trunc(value);
}

std::vector<std::uint8_t> EncodeNumber(const OffsetValueType& type, double value) {
  ExpectNumberType(type);
  if (type.kind == OffsetValueKind::kFloat) {
    return LittleEndianBytes(std::bit_cast<std::uint64_t>(value), type.sizeBytes);
  }
  // Has to come before the cast below, because converting a double that std::int64_t cannot hold
  // is undefined.
  if (!HoldsNumber(type, value)) {
    throw OffsetValueError(fmt::format("{} cannot hold {}", type.name, value));
  }
  return LittleEndianBytes(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)),
                           type.sizeBytes);
}

std::int64_t DecodeInteger(const OffsetValueType& type, std::span<const std::uint8_t> bytes) {
  if (!IsInteger(type)) throw OffsetValueError(fmt::format("{} is not an integer type", type.name));
  ExpectSize(type, bytes);
  const std::uint64_t raw = formats::LoadLittleEndian(bytes.data(), bytes.size());
  if (type.kind == OffsetValueKind::kUnsigned) return static_cast<std::int64_t>(raw);
  const std::uint32_t unusedBits = 64 - 8 * type.sizeBytes;
  // Moves the value's sign bit to bit 63, then shifts back, copying the sign into the unused bits.
  // For two bytes FE FF, 0xFFFE goes up by 48 bits and comes back as -2.
  return static_cast<std::int64_t>(raw << unusedBits) >> unusedBits;
}

double DecodeNumber(const OffsetValueType& type, std::span<const std::uint8_t> bytes) {
  ExpectNumberType(type);
  // DecodeInteger checks the size itself; the float path needs its own check before it loads the
  // bytes.
  if (type.kind != OffsetValueKind::kFloat) return static_cast<double>(DecodeInteger(type, bytes));
  ExpectSize(type, bytes);
  return std::bit_cast<double>(formats::LoadLittleEndian(bytes.data(), bytes.size()));
}

// Stops at the first 0 byte or at the end of the bytes, so a field filled to its last byte needs
// no terminator.
std::string DecodeText(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text;
}

}  // namespace merrow::link
