#pragma once
// Windows-1252 letter case, the one the system uses wherever texts compare without regard to
// case.

#include <string>
#include <string_view>

namespace merrow::platform {

char ToUpperCp1252(char c);
std::string ToUpperCp1252(std::string_view text);
bool EqualsIgnoringCaseCp1252(std::string_view a, std::string_view b);

}  // namespace merrow::platform
