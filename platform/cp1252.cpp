/*
 * Maps single Windows-1252 bytes to upper case through fixed ranges and exceptions, and builds
 * whole-text conversion and comparison on that, independent of the locale.
 */
#include "platform/cp1252.h"

#include <cstdint>

namespace merrow::platform {

char ToUpperCp1252(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  std::uint8_t upper = byte;
  // 0xF7 is the division sign; without the exception it would become 0xD7, the multiplication
  // sign, and the two would compare equal.
  if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
    upper = static_cast<std::uint8_t>(byte - 0x20);
  } else if (byte == 0x9A || byte == 0x9C || byte == 0x9E) {
    upper = static_cast<std::uint8_t>(byte - 0x10);
  } else if (byte == 0xFF) {
    upper = 0x9F;
  }
  return static_cast<char>(upper);
}

std::string ToUpperCp1252(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = ToUpperCp1252(c);
  return upper;
}

bool EqualsIgnoringCaseCp1252(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToUpperCp1252(a[i]) != ToUpperCp1252(b[i])) return false;
  }
  return true;
}

}  // namespace merrow::platform
