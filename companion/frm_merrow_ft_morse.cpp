// The form's Morse transmission: the report's pieces written as simulator messages and its
// signs played one after the other by the sound player.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "companion/frm_merrow_ft.h"
#include "companion/morse_sender.h"
#include "platform/cp1252.h"
#include "platform/sound_player.h"

namespace merrow::companion {
namespace {

constexpr std::uint32_t kMessageOffset = 0x3380;
// The interface module's message area is 128 bytes; 0x3400 and above mean other things.
constexpr std::uint32_t kMessageAreaBytes = 128;
static_assert(MorseSender::kPieceChars + 1 <= kMessageAreaBytes,
              "a piece and its zero byte fit the message area");
constexpr std::uint32_t kMessageControlOffset = 0x32FA;
constexpr std::array<std::uint8_t, 2> kMessageControl = {0xFF, 0xFD};  // -513

}  // namespace

void frmMerrowFT::SendReport() {
  if (settings_.MORSETEXT) {
    for (const std::string& piece : morseSender_.MessagePieces()) {
      std::array<char, kMessageAreaBytes> buffer{};
      piece.copy(buffer.data(), piece.size());
      // Failures of these writes are ignored: nothing is logged and the next piece follows.
      loggedLink_.WriteUnlogged(kMessageOffset, kMessageAreaBytes, buffer.data());
      loggedLink_.WriteUnlogged(kMessageControlOffset, kMessageControl.size(),
                                kMessageControl.data());
    }
  }
  if (settings_.MORSESOUND) PlayNextSign();
}

void frmMerrowFT::PlayNextSign() {
  const std::optional<MorseSender::Sign> sign = morseSender_.NextSign();
  // No sign left: the chain started by SendReport ends here.
  if (!sign) return;
  MMC.Close();
  const std::string path = programFolder_ + "\\" + sign->fileName;
  // A missing file is only noted; the sign is still logged, opened and played, so the sequence
  // goes on.
  if (!files_.Exists(path)) NoteMissingSoundFile(sign->fileName, path);
  MMC.SetFileName(path);
  WriteLog(sign->logLine);
  // Stays set across the yield: a StatusUpdate arriving there could find the player still stopped
  // and move on to the next sign.
  signOpening_ = true;
  MMC.Open();
  YieldToWindow();
  MMC.Play();
  signOpening_ = false;
}

void frmMerrowFT::NoteMissingSoundFile(const std::string& fileName, const std::string& path) {
  for (const std::string& missing : missingSoundFiles_) {
    // Names that differ only in case count as the same file, so it is logged once.
    if (platform::EqualsIgnoringCaseCp1252(missing, fileName)) return;
  }
  missingSoundFiles_.push_back(fileName);
  WriteLog("The Morse sound file \"" + path + "\" is missing: its sign stays silent");
  ShowCaption();
}

void frmMerrowFT::StatusUpdate() {
  if (signOpening_) return;
  if (MMC.Mode() != platform::SoundPlayer::kModeStopped) return;
  const std::optional<std::string> line = morseSender_.SignDueLine();
  if (!line) {
    // Clears the row once after the last sign; later calls find it empty and leave the caption
    // alone.
    if (captionState_.reportRow) {
      captionState_.reportRow.reset();
      ShowCaption();
    }
    return;
  }
  WriteLog(*line);
  PlayNextSign();
}

}  // namespace merrow::companion
