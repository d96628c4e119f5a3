#include <windows.h>

#include <optional>
#include <string>

#include "platform/ui_language.h"

namespace merrow::platform {

UiLanguage SystemUiLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? UiLanguage::kGerman
                                                                  : UiLanguage::kEnglish;
}

std::optional<std::string> SystemErrorText(std::uint32_t systemCode, UiLanguage language) {
  if (systemCode == 0) return std::nullopt;
  const LANGID wanted = language == UiLanguage::kGerman ? MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL)
                                                        : MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL);
  char* text = nullptr;
  // With a language given, FormatMessage fails rather than answer in another one.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, systemCode, wanted, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length == 0 ? "" : std::string(text, length);
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) {
    reason.pop_back();
  }
  if (reason.empty()) return std::nullopt;
  return reason;
}

}  // namespace merrow::platform
