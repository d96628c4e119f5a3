#include "companion/morse_transmission.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "companion/frm_merrow_ft.h"
#include "platform/sound_player.h"

namespace merrow::companion {
namespace {

constexpr std::uint32_t kMessageOffset = 0x3380;
constexpr std::uint32_t kMessageWriteBytes = 296;
constexpr std::size_t kMessageBufferBytes = 297;
constexpr std::uint32_t kMessageControlOffset = 0x32FA;
constexpr std::array<std::uint8_t, 2> kMessageControl = {0xFF, 0xFD};  // -513
constexpr std::size_t kPieceChars = 127;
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

void frmMerrowFT::SendReport() {
  PlayPos = 1;
  if (settings.MORSETEXT) {
    for (std::size_t start = 0; start < ReportText.size(); start += kPieceChars) {
      const std::size_t pieceChars = std::min(kPieceChars, ReportText.size() - start);
      std::array<char, kMessageBufferBytes> buffer{};
      if (pieceChars > kUnshownChars) {
        ReportText.copy(buffer.data(), pieceChars - kUnshownChars, start);
      }
      // Failures of these writes are ignored: nothing is logged and the next piece follows.
      link::LinkResult code = link::LinkResult::kOk;
      link_.LinkWrite(kMessageOffset, kMessageWriteBytes, buffer.data(), code);
      link_.LinkWrite(kMessageControlOffset, kMessageControl.size(), kMessageControl.data(), code);
    }
  }
  if (settings.MORSESOUND) PlayNextSign();
}

void frmMerrowFT::PlayNextSign() {
  if (ReportText.empty()) return;
  MMC.Close();
  const std::string character = CharacterAt(ReportText, PlayPos);
  ++PlayPos;
  std::string fileName;
  if (character == "C" && CharacterAt(ReportText, PlayPos) == "H") {
    fileName = kChSignFileName;
    ++PlayPos;
  } else {
    fileName = SignFileName(character);
  }
  MMC.SetFileName(programFolder_ + "\\" + fileName);
  WriteLog("Play Pos: " + std::to_string(PlayPos) + " - " + character);
  signOpening_ = true;
  MMC.Open();
  eventLoop_.Yield();
  if (ended_) throw ProgramEnded{};
  MMC.Play();
  signOpening_ = false;
}

void frmMerrowFT::StatusUpdate() {
  if (signOpening_) return;
  if (MMC.Mode() != platform::SoundPlayer::kModeStopped) return;
  if (PlayPos < 1 || static_cast<std::size_t>(PlayPos) > ReportText.size()) return;
  WriteLog("Play Pos: " + std::to_string(PlayPos) + " - " + CharacterAt(ReportText, PlayPos));
  PlayNextSign();
}

}  // namespace merrow::companion
