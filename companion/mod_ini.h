#pragma once
// modINI: the settings of the companion program, read once at start-up from the settings
// file beside it. Seven on/off keys and the list of the aircraft titles it serves.
//
// A line is trimmed of spaces at both ends. "[A/B]" makes A and B the titles (a later header
// replaces the list); any other line is upper-cased and, when it holds "=", split into key
// and value at the first "=". A key switches on only with the value "1"; the later line wins.
// A UTF-8 byte-order mark at the start of the file is skipped; the texts stay Windows-1252.
// Lines that start with ";" are comments; any other line with "=" whose key is unknown or
// whose value is neither 0 nor 1 gives a notice.
//
// The file is read and checked line by line: what it holds beyond the settings is not kept,
// and a file larger than kMostFileBytes, one saved as UTF-16 or one holding bytes no text
// holds is refused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"

namespace merrow::companion {

// A mistake of a line of the settings file that the program reads past.
struct SettingsNotice {
  enum class Kind {
    kUnknownKey,          // subject: the key as written
    kNotZeroOrOne,        // subject: the key upper-cased, value: the value as written
    kSpacesAroundEquals,  // subject: the line
    kNoKeyBeforeEquals,   // subject: the line
    kSavedAsUtf8,         // the file holds UTF-8 text beyond ASCII
  };
  Kind kind;
  std::string subject;  // control bytes shown as "\xNN"
  std::string value;
  bool operator==(const SettingsNotice&) const = default;
};

// Why the settings cannot be used.
struct SettingsProblem {
  enum class Kind {
    kCannotRead,      // fileProblem, systemCode and systemReason tell why
    kSavedAsUnicode,  // UTF-16, with its byte-order mark or in its pattern of zero bytes
    kNotText,         // line holds byte, which no text file holds
    kTooLarge,        // the file holds more than modINI::kMostFileBytes
    kLineTooLong,     // line is longer than TextFile::kMostLineBytes
    kNoHeader,        // no "[...]" line; finding tells what the file held instead
  };
  enum class Finding {
    kNothingToAdd,
    kEmpty,
    kBlankLinesOnly,
    kLookalikeWithoutEnd,
    kLookalikeWithoutBegin
  };
  Kind kind = Kind::kCannotRead;
  std::string path;
  platform::FileProblem fileProblem = platform::FileProblem::kOther;
  std::uint32_t systemCode = 0;
  std::string systemReason;
  int line = 0;  // from 1
  unsigned char byte = 0;
  Finding finding = Finding::kNothingToAdd;
  std::string lineText;  // the look-alike header line, control bytes shown as "\xNN"
};

// what() is the problem's English text.
class SettingsError : public std::runtime_error {
 public:
  explicit SettingsError(SettingsProblem problem);
  const SettingsProblem& problem() const { return problem_; }

 private:
  SettingsProblem problem_;
};

class modINI {
 public:
  static constexpr const char* kFileName = "MerrowZevFT.ini";
  // A settings file is a few lines; anything much larger is not one.
  static constexpr std::uint64_t kMostFileBytes = 1024 * 1024;
  // Notices kept; a file with more mistakes counts the rest in MoreNotices.
  static constexpr std::size_t kMostNotices = 20;

  // settingsPath: the ANSI path of the settings file.
  modINI(platform::Files& files, std::string settingsPath);

  // Throws SettingsError when the file cannot be read, is too large, is saved as UTF-16 or
  // is no text.
  void ReadSettings();
  const std::string& settingsPath() const { return settingsPath_; }
  // Whether the file read started with a UTF-8 byte-order mark.
  bool SkippedByteOrderMark() const { return skippedByteOrderMark_; }
  // The problem of a file read without a header line, naming what the file held instead
  // when that tells more: nothing at all, blank lines only, or a line that looks like a header.
  SettingsProblem NoHeaderProblem() const;
  // The mistakes of the file's lines, each once, in the order of their first line, at most
  // kMostNotices; a file saved as UTF-8 beyond ASCII gives kSavedAsUtf8 first.
  std::vector<SettingsNotice> Notices() const;
  std::size_t MoreNotices() const { return moreNotices_; }
  // The configured title that, read as UTF-8, is the title (Windows-1252) without regard to
  // case, as written in the file; nothing when there is none or the file is not UTF-8.
  std::optional<std::string> TitleMatchingOnlyAsUtf8(const std::string& title) const;

  bool ENGINEBURNOUT = false;
  bool ENGINEEFFECT = false;
  bool GLUEEFFECT = false;
  bool MORSETEXT = false;
  bool MORSESOUND = false;
  bool DEBUG = false;
  // Whether the link is closed and opened anew when the simulator stops answering.
  bool RECONNECT = false;
  // Absent until the file's first header line.
  std::optional<std::vector<std::string>> AircraftTitles;

 private:
  void ReadFile(platform::TextFile& file);
  void CheckText(const std::string& line);
  void ReadLine(const std::string& line);
  void NoteForMissingHeader(const std::string& line);
  void CheckKeyLine(const std::string& line, std::size_t equals, bool known);
  void Notice(SettingsNotice notice);
  [[noreturn]] void Refuse(SettingsProblem::Kind kind, unsigned char byte = 0) const;

  platform::Files& files_;
  std::string settingsPath_;
  bool skippedByteOrderMark_ = false;
  int linesRead_ = 0;
  bool anyNonBlankLine_ = false;
  // Whether the lines held UTF-8 sequences beyond ASCII, and whether any high byte was not one.
  bool anyUtf8Sequence_ = false;
  bool anyNonUtf8Byte_ = false;
  // The first line that begins with "[" or ends with "]" once spaces and tabs are trimmed,
  // and its number (from 1).
  std::optional<std::string> headerLookalike_;
  int headerLookalikeLine_ = 0;
  std::vector<SettingsNotice> notices_;
  std::size_t moreNotices_ = 0;
};

}  // namespace merrow::companion
