#include "companion/morse_sender.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace merrow::companion {
namespace {

// The last two characters of a piece are not shown: at a report's end the closing " #".
constexpr std::size_t kUnshownChars = 2;

struct SignFile {
  char character;
  const char* fileName;
};

constexpr std::array<SignFile, 16> kSignFiles = {{
    {'#', "EndOfMessage.wav"},
    {'.', "Period.wav"},
    {'=', "Line.wav"},
    {'-', "Line.wav"},
    {':', "PeriodPeriod.wav"},
    {',', "Comma.wav"},
    {' ', "WordSpace.wav"},
    {'\'', "Apostrophe.wav"},
    {'\xB4', "Apostrophe.wav"},
    {'`', "Apostrophe.wav"},
    {'"', "Apostrophe.wav"},
    {'(', "Bracket.wav"},
    {')', "Bracket.wav"},
    {'?', "QuestionMark.wav"},
    {'$', "Roger.wav"},
    {'/', "Slash.wav"},
}};
constexpr const char* kPastTheEndFileName = "Apostrophe.wav";
constexpr const char* kNoSignFileName = "WordSpace.wav";

// Whether a file name may hold the character on every file system the program meets: not a
// control character, none of the characters Windows reserves, and not one of the bytes
// Windows-1252 leaves undefined (which would become control characters).
bool MayStandInFileName(char character) {
  const auto byte = static_cast<unsigned char>(character);
  if (byte < 0x20 || byte == 0x7F) return false;
  switch (byte) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
    case 0x81:
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D:
      return false;
    default:
      return true;
  }
}

// The character at the 1-based position, or the empty text outside the text.
std::string CharacterAt(const std::string& text, std::int32_t position) {
  if (position < 1 || static_cast<std::size_t>(position) > text.size()) return std::string();
  return std::string(1, text[static_cast<std::size_t>(position) - 1]);
}

std::string PlayPosLine(std::int32_t playPos, const std::string& character) {
  return "Play Pos: " + std::to_string(playPos) + " - " + character;
}

}  // namespace

std::string SignFileName(std::string_view character) {
  if (character.empty()) return kPastTheEndFileName;
  const char c = character.front();
  for (const SignFile& sign : kSignFiles) {
    if (sign.character == c) return sign.fileName;
  }
  if (!MayStandInFileName(c)) return kNoSignFileName;
  return std::string(1, c) + ".wav";
}

void MorseSender::Start(std::string reportText) {
  reportText_ = std::move(reportText);
  playPos_ = 1;
}

std::vector<std::string> MorseSender::MessagePieces() const {
  std::vector<std::string> pieces;
  for (std::size_t start = 0; start < reportText_.size(); start += kPieceChars) {
    const std::size_t pieceChars = std::min(kPieceChars, reportText_.size() - start);
    pieces.push_back(pieceChars > kUnshownChars
                         ? reportText_.substr(start, pieceChars - kUnshownChars)
                         : std::string());
  }
  return pieces;
}

std::optional<MorseSender::Sign> MorseSender::NextSign() {
  if (reportText_.empty()) return std::nullopt;
  const std::string character = CharacterAt(reportText_, playPos_);
  ++playPos_;
  Sign sign;
  if (character == "C" && CharacterAt(reportText_, playPos_) == "H") {
    sign.fileName = kChSignFileName;
    ++playPos_;
  } else {
    sign.fileName = SignFileName(character);
  }
  sign.logLine = PlayPosLine(playPos_, character);
  return sign;
}

std::optional<std::string> MorseSender::SignDueLine() const {
  if (playPos_ < 1 || static_cast<std::size_t>(playPos_) > reportText_.size()) {
    return std::nullopt;
  }
  return PlayPosLine(playPos_, CharacterAt(reportText_, playPos_));
}

}  // namespace merrow::companion
