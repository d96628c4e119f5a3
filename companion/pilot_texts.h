#pragma once
// The texts the pilot reads in the window and its message boxes, in English or German
// (Windows-1252). The log takes the English ones.

#include <cstddef>
#include <cstdint>
#include <string>

#include "companion/mod_ini.h"
#include "platform/files.h"
#include "platform/ui_language.h"

namespace merrow::companion {

using platform::UiLanguage;

// Why a file cannot be used, in our words for the usual reasons; otherwise the system's own
// text when it has one in the language, else its error number.
std::string FileProblemText(platform::FileProblem problem, std::uint32_t systemCode,
                            const std::string& systemReason, UiLanguage language);

std::string SettingsProblemText(const SettingsProblem& problem, UiLanguage language);
std::string SettingsNoticeText(const SettingsNotice& notice, UiLanguage language);
// For the notices past modINI::kMostNotices.
std::string MoreSettingsNoticesText(std::size_t more, UiLanguage language);
// The aircraft's title is in the file only as UTF-8: writtenTitle is the entry as the file's
// bytes read as Windows-1252.
std::string Utf8TitleNotice(const std::string& title, const std::string& writtenTitle,
                            UiLanguage language);
std::string MissingRouteFileNotice(const std::string& fileName, UiLanguage language);
std::string RenameRouteFileNotice(const std::string& fileName, UiLanguage language);
// fileNames: the missing sound files, separated by ", ".
std::string MissingSoundFilesNotice(const std::string& fileNames, UiLanguage language);
// holderProcessId: 0 when it cannot be told.
std::string SecondStartText(std::uint32_t holderProcessId, UiLanguage language);

// The words in the window beside the texts the state gives.
std::string TitleLabel(UiLanguage language);
std::string NoTitleYetText(UiLanguage language);
std::string NoticesLabel(UiLanguage language);
std::string NoNoticesText(UiLanguage language);

}  // namespace merrow::companion
