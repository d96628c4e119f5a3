#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp1252_utf8.h"
#include "platform/ui_language.h"

namespace merrow::platform {
namespace {

// The first of the variables that is set and not empty, as the C library looks at them.
std::string_view SettingOf(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

UiLanguage SystemUiLanguage() {
  const std::string_view chosen = SettingOf({"MERROW_UI_LANGUAGE"});
  const std::string_view language =
      chosen.empty() ? SettingOf({"LC_ALL", "LC_MESSAGES", "LANG"}) : chosen;
  return language.starts_with("de") ? UiLanguage::kGerman : UiLanguage::kEnglish;
}

// The stand-in runs in the C locale: its error texts are English.
std::optional<std::string> SystemErrorText(std::uint32_t systemCode, UiLanguage language) {
  if (systemCode == 0 || language != UiLanguage::kEnglish) return std::nullopt;
  return Utf8ToCp1252(std::strerror(static_cast<int>(systemCode)));
}

}  // namespace merrow::platform
