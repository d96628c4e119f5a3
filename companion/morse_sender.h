#pragma once
// The Morse sender: the report being shown and sent (ReportText), the texts it shows as
// simulator messages, and its signs one after the other, each a sound file beside the
// program. PlayPos is the 1-based position of the next sign's character.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace merrow::companion {

// The file name (without folder) that sounds the character, given as a text of one character,
// or as the empty text for a position past the end. A sign file has a name of its own; a
// character that may stand in a file name sounds the file named after it ("A" "A.wav", "7"
// "7.wav"); a character that may not (a control character, "\", "*", "<", ">", "|", and the
// bytes Windows-1252 leaves undefined) has no Morse sign and sounds the pause of a word space.
// So every name is a plain name inside the program's folder.
std::string SignFileName(std::string_view character);

// The one sign of the two characters "CH".
inline constexpr const char* kChSignFileName = "CH.wav";

class MorseSender {
 public:
  static constexpr std::size_t kPieceChars = 127;

  // A sign to play: its sound file (without folder) and the line to log.
  struct Sign {
    std::string fileName;
    std::string logLine;
  };

  // A new report, sent from its first sign on; the one being sent is cut off.
  void Start(std::string reportText);

  // The texts shown for the report: a piece for each 127 characters, without its last two
  // (at a report's end the closing " #").
  std::vector<std::string> MessagePieces() const;

  // The sign at PlayPos, which moves past it: an upper-case "C" followed by "H" is one sign.
  // Nothing for an empty report.
  std::optional<Sign> NextSign();

  // When the player has stopped: the line to log before the next sign is played, while
  // PlayPos is within the report; nothing once the report has been sent.
  std::optional<std::string> SignDueLine() const;

  const std::string& ReportText() const { return reportText_; }
  std::int32_t PlayPos() const { return playPos_; }

 private:
  std::string reportText_;
  std::int32_t playPos_ = 0;
};

}  // namespace merrow::companion
