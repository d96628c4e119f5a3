#pragma once
// modINI: the settings of the companion program, read once at start-up from the settings
// file beside it. Seven on/off keys and the list of the aircraft titles it serves.
//
// A line is trimmed of spaces at both ends. "[A/B]" makes A and B the titles (a later header
// replaces the list); any other line is upper-cased and, when it holds "=", split into key
// and value at the first "=". A key switches on only with the value "1"; the later line wins.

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

  // Throws std::runtime_error naming the file and the reason when it cannot be read.
  void ReadSettings();
  const std::string& settingsPath() const { return settingsPath_; }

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

  platform::Files& files_;
  std::string settingsPath_;
};

}  // namespace merrow::companion
