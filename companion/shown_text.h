#pragma once
// A text read from a file as the log and the caption show it: a control byte other than the
// tab, a NUL above all, would cut or garble the line, so each is written as "\xNN".

#include <cstdio>
#include <string>
#include <string_view>

namespace merrow::companion {

inline std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if ((byte >= 0x20 && byte != 0x7F) || character == '\t') {
      shown += character;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    shown += escaped;
  }
  return shown;
}

}  // namespace merrow::companion
