#pragma once
// Conversions between Windows-1252 texts and UTF-8, without the operating system.

#include <string>
#include <string_view>

namespace merrow::platform {

// The Unicode code point a Windows-1252 byte stands for; the five bytes cp1252 leaves undefined
// stand for the control characters of the same number.
char32_t Cp1252CodePoint(char byte);

// Every byte becomes its Windows-1252 character, as Cp1252CodePoint gives it (0x81, 0x8D,
// 0x8F, 0x90 and 0x9D become the control characters of the same number).
std::string Cp1252ToUtf8(std::string_view cp1252Text);

// Characters with no Windows-1252 form, and malformed UTF-8 sequences, become '?'.
std::string Utf8ToCp1252(std::string_view utf8Text);

// Whether a text holds well-formed UTF-8 sequences of more than one byte, and whether any of
// its bytes is part of none.
struct Utf8Shape {
  bool multiByte = false;
  bool malformed = false;
};
Utf8Shape ShapeAsUtf8(std::string_view text);

}  // namespace merrow::platform
