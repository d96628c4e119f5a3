#pragma once
// The language the pilot reads: German on a system whose user interface is German, English
// on any other. On Windows the user's UI language (GetUserDefaultUILanguage); the POSIX
// stand-in takes it from MERROW_UI_LANGUAGE ("de" or "en"), else from the locale's
// LC_ALL, LC_MESSAGES or LANG ("de_DE.UTF-8" is German).

#include <cstdint>
#include <optional>
#include <string>

namespace merrow::platform {

enum class UiLanguage { kEnglish, kGerman };

UiLanguage SystemUiLanguage();

// The system's own text (Windows-1252, one line) for an error number of FileError::systemCode,
// in that language; nothing when the system has no text for it in that language.
std::optional<std::string> SystemErrorText(std::uint32_t systemCode, UiLanguage language);

}  // namespace merrow::platform
