/*
 * Converts text between Windows-1252 and UTF-8 by way of code points, one character at a time.
 * Towards UTF-8, each byte is looked up and then encoded. The other way, a strict decoder checks
 * each sequence before its code point is mapped back to a byte. The shape test runs the same
 * decoder but keeps only what it learns about the sequences. Broken input does not stop either
 * loop: a decoded length of 0 makes the caller step on by itself.
 */
#include "platform/cp1252_utf8.h"

#include <array>
#include <cstdint>

namespace merrow::platform {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the bytes stand for themselves.
constexpr std::array<char32_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are enough here, as the largest code point in the table is 0x2122. For example,
// 0x20AC becomes E2 82 AC.
void AppendUtf8(char32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// Searches the table backwards: 0x20AC is found at index 0 and gives 0x80. Code point 0x80 itself
// is not in the table, so it becomes '?', while 0x81 maps to its own byte.
char Cp1252ByteOf(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<char>(codePoint);
  }
  for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
    if (kHighControlRange[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

char32_t Cp1252CodePoint(char byte) {
  // A plain char may be signed, so without the cast bytes from 0x80 up could turn negative and
  // miss the range test.
  const auto value = static_cast<std::uint8_t>(byte);
  if (value >= 0x80 && value < 0xA0) return kHighControlRange[value - 0x80u];
  return value;
}

std::string Cp1252ToUtf8(std::string_view cp1252Text) {
  std::string out;
  out.reserve(cp1252Text.size());
  for (char c : cp1252Text) AppendUtf8(Cp1252CodePoint(c), out);
  return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at pos, with its code point; 0 when the bytes
// there are no sequence (overlong forms, surrogates and values past U+10FFFF included).
std::size_t DecodeUtf8At(std::string_view text, std::size_t pos, char32_t& codePoint) {
  const auto lead = static_cast<std::uint8_t>(text[pos]);
  std::size_t length = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  // C0 and C1 could only begin overlong forms; leaving them out here spares two-byte sequences the
  // range check below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  if ((length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) ||
      (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF))) {
    return 0;
  }
  return length;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8Text) {
  std::string out;
  out.reserve(utf8Text.size());
  std::size_t pos = 0;
  while (pos < utf8Text.size()) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8At(utf8Text, pos, codePoint);
    if (length == 0) {
      out += '?';
      // The bytes E2 82 41 thus give "?A": the 41 is no continuation byte and is decoded afresh.
      ++pos;
      // Skip the continuation bytes of the broken sequence so it yields one '?'.
      while (pos < utf8Text.size() && (static_cast<std::uint8_t>(utf8Text[pos]) & 0xC0) == 0x80) {
        ++pos;
      }
      continue;
    }
    out += Cp1252ByteOf(codePoint);
    pos += length;
  }
  return out;
}

Utf8Shape ShapeAsUtf8(std::string_view text) {
  Utf8Shape shape;
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8At(text, pos, codePoint);
    if (length == 0) {
      shape.malformed = true;
      // One byte is enough: continuation bytes left behind fail in turn and only set the same flag
      // again.
      ++pos;
      continue;
    }
    if (length > 1) shape.multiByte = true;
    pos += length;
  }
  return shape;
}

}  // namespace merrow::platform
