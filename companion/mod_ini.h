#pragma once
// modINI: the settings of the companion program, read once at start-up from the settings
// file beside it. Seven on/off keys and the list of the aircraft titles it serves.
//
// A line is trimmed of spaces at both ends. "[A/B]" makes A and B the titles (a later header
// replaces the list); any other line is upper-cased and, when it holds "=", split into key
// and value at the first "=". A key switches on only with the value "1"; the later line wins.
// A UTF-8 byte-order mark at the start of the file is skipped; the texts stay Windows-1252.
// A file saved as UTF-16 is refused. Lines that start with ";" are comments; any other line
// with "=" whose key is unknown or whose value is neither 0 nor 1 gives a warning.

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace merrow::companion {

class modINI {
 public:
  static constexpr const char* kFileName = "MerrowZevFT.ini";

  // settingsPath: the ANSI path of the settings file.
  modINI(platform::Files& files, std::string settingsPath);

  // Throws std::runtime_error naming the file and the reason when it cannot be read or is
  // saved as UTF-16.
  void ReadSettings();
  const std::string& settingsPath() const { return settingsPath_; }
  // Whether the file read started with a UTF-8 byte-order mark.
  bool SkippedByteOrderMark() const { return skippedByteOrderMark_; }
  // The error text for a file read without a header line, naming what the file held instead
  // when that tells more: nothing at all, blank lines only, or a line that looks like a header.
  std::string NoHeaderDescription() const;
  // The mistakes of the file's key lines, each once, in the order of their first line:
  // "settings: unknown key <key>", "settings: <KEY>=<value> is not 0 or 1",
  // "settings: no space around = in <line>" and "settings: no key before = in <line>".
  const std::vector<std::string>& Warnings() const { return warnings_; }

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
  void ReadLine(const std::string& line);
  void NoteForMissingHeader(const std::string& line);
  void CheckKeyLine(const std::string& line, std::size_t equals, bool known);
  void Warn(std::string warning);

  platform::Files& files_;
  std::string settingsPath_;
  bool skippedByteOrderMark_ = false;
  int linesRead_ = 0;
  bool anyNonBlankLine_ = false;
  // The first line that begins with "[" or ends with "]" once spaces and tabs are trimmed,
  // and its number (from 1).
  std::optional<std::string> headerLookalike_;
  int headerLookalikeLine_ = 0;
  std::vector<std::string> warnings_;
};

}  // namespace merrow::companion
