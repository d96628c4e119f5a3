/*
 * Finds a Windows-1252 character's code point by converting it to UTF-8 and decoding those bytes.
 */
#include "sim/render/text_rasterizer.h"

#include <string>

#include "platform/cp1252_utf8.h"

namespace merrow::sim::render {

char32_t Cp1252Character(char c) {
  const std::string utf8 = platform::Cp1252ToUtf8(std::string(1, c));
  const auto byte = [&utf8](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(utf8[i]));
  };
  switch (utf8.size()) {
    case 1:
      return byte(0);
    case 2:
      return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
      // Byte 0x80, the euro sign, becomes E2 82 AC: 0x2000 | 0x80 | 0x2C = 0x20AC.
      return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
      return U'?';
  }
}

}  // namespace merrow::sim::render
