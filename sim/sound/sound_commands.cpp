/*
 * Puts the script's tape command in front of the host sound. The argument is cut of surrounding
 * blanks and then opens a tape, closes it or changes nothing. The answer is read back from the
 * sound afterwards, so it tells the state reached, not the request.
 */
#include "sim/sound/sound_commands.h"

#include <string>

namespace merrow::sim::sound {
namespace {

constexpr const char* kOff = "off";

std::string TrimmedBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void Tape(HostSound& sound, const Command& command, JsonWriter& json) {
  const std::string path = TrimmedBlanks(command.rest);
  if (path == kOff) {
    sound.CloseTape();
  } else if (!path.empty()) {
    try {
      sound.OpenTape(path);
    } catch (const TapeError& error) {
      // Turned into the script's own error type, which keeps the tape's text as the reason
      // answered.
      throw CommandError(error.what());
    }
  }
  const std::string open = sound.TapePath();
  json.String(open.empty() ? kOff : open);
}

}  // namespace

void AddSoundCommands(Script& script, HostSound& sound) {
  script.Add("tape", "tape [PATH|off]: starts or closes the panel's WAV tape, or shows it",
             CommandLocking::kUnderLock,
             [&sound](const Command& c, JsonWriter& json) { Tape(sound, c, json); });
}

}  // namespace merrow::sim::sound
