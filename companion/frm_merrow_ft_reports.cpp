// The form's reports: the route table loader, the report scheduler, the report texts and
// the Morse transmission, with their reads, writes and sound player commands.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "companion/frm_merrow_ft.h"
#include "companion/report_texts.h"
#include "platform/files.h"
#include "platform/little_endian.h"
#include "platform/sound_player.h"

namespace merrow::companion {
namespace {

// The folder read of 598 bytes runs from 0x3E00 to 0x4055 and so also covers the file part at
// 0x3F04, which is byte 260 of the buffer. The limit of 257 characters ends the folder text before
// it.
constexpr std::uint32_t kFlightFolderOffset = 0x3E00;
constexpr std::uint32_t kFlightFolderReadBytes = 598;
constexpr std::size_t kFlightFolderMostChars = 257;
constexpr std::uint32_t kFlightFileOffset = 0x3F04;
constexpr std::uint32_t kFlightFileReadBytes = 594;
constexpr std::size_t kFlightFileMostChars = 253;
// One byte more than the larger of the two reads, 598.
constexpr std::size_t kPathBufferBytes = 599;

constexpr std::uint32_t kLocalTimeOffset = 0x023B;  // hour, then minute

constexpr std::uint32_t kPositionOffset = 0x0560;
constexpr std::uint32_t kPositionReadBytes = 22;
constexpr std::uint32_t kVisibilityOffset = 0x0E8A;
constexpr std::uint32_t kWindSpeedOffset = 0x0E90;
constexpr std::uint32_t kWindDirectionOffset = 0x0E92;
constexpr std::uint32_t kCloudCoverOffset = 0x0EA6;
constexpr std::uint32_t kCloudKindOffset = 0x0EFE;
constexpr std::uint32_t kPrecipitationRateOffset = 0x04CB;
constexpr std::uint32_t kPrecipitationKindOffset = 0x04CC;

constexpr std::uint32_t kMessageOffset = 0x3380;
constexpr std::uint32_t kMessageWriteBytes = 296;
constexpr std::size_t kMessageBufferBytes = 297;
constexpr std::uint32_t kMessageControlOffset = 0x32FA;
// The low byte comes first: 0xFDFF is 65023, which as a signed 16-bit number is 65023 - 65536 =
// -513.
constexpr std::array<std::uint8_t, 2> kMessageControl = {0xFF, 0xFD};  // -513

using PathBuffer = std::array<char, kPathBufferBytes>;

// Takes the text up to the first zero byte, or mostChars bytes if there is none. The limit is
// tested before the byte is looked at, so mostChars must not exceed the buffer size.
std::string TextIn(const PathBuffer& buffer, std::size_t mostChars) {
  std::size_t length = 0;
  while (length < mostChars && buffer[length] != '\0') ++length;
  return std::string(buffer.data(), length);
}

}  // namespace

void frmMerrowFT::LoadRouteTable() {
  if (!settings_.MORSETEXT && !settings_.MORSESOUND) return;
  PathBuffer buffer{};
  // A failed read returns before NoteFlight, so the noted flight and the table stay as they were
  // and a later call can try again.
  if (!loggedLink_.Read(kFlightFolderOffset, kFlightFolderReadBytes, buffer.data())) return;
  std::string flightPath = TextIn(buffer, kFlightFolderMostChars);
  // The buffer is used again without clearing. The folder text is already copied, and the 4 bytes
  // this shorter read leaves over lie far behind the 253 that are looked at.
  if (!loggedLink_.Read(kFlightFileOffset, kFlightFileReadBytes, buffer.data())) return;
  flightPath += TextIn(buffer, kFlightFileMostChars);
  WriteLog(flightPath);
  const std::optional<std::string> routePath = routeTable_.NoteFlight(flightPath);
  if (!routePath) return;
  if (files_.Exists(*routePath)) {
    ReadRouteFile(*routePath);
  } else {
    routeTable_.Unload();
  }
}

void frmMerrowFT::ReadRouteFile(const std::string& routePath) {
  platform::TextFile file = files_.OpenForReading(routePath);
  routeTable_.BeginLoad(routePath);
  while (!file.AtEnd()) {
    // AtEnd is asked first, so a file that exactly fills the table ends the loop without a note.
    // The note appears when a further line is waiting.
    if (const std::optional<std::string> note = routeTable_.FullNote()) {
      WriteLog(*note);
      break;
    }
    // A note about a line does not stop the loading; the lines after it are still stored.
    if (const std::optional<std::string> note = routeTable_.StoreLine(file.ReadLine())) {
      WriteLog(*note);
    }
  }
  file.Close();
  routeTable_.EndLoad();
}

void frmMerrowFT::CheckReportTime() {
  std::array<std::uint8_t, 2> localTime{};
  loggedLink_.Read(kLocalTimeOffset, 2, localTime.data());
  std::optional<std::string> report = reportScheduler_.TakeDueReport({localTime[0], localTime[1]});
  if (!report) return;
  WriteLog(*report);
  // The simulator is asked for position and weather when the report names them. The log line above
  // therefore shows the placeholders, not the values.
  if (report->find(ReportScheduler::kPositionPlaceholder) != std::string::npos) {
    ReportScheduler::Fill(*report, ReportScheduler::kPositionPlaceholder, PositionText());
  }
  if (report->find(ReportScheduler::kWeatherPlaceholder) != std::string::npos) {
    ReportScheduler::Fill(*report, ReportScheduler::kWeatherPlaceholder, WeatherText());
  }
  morseSender_.Start(std::move(*report));
  SendReport();
}

std::string frmMerrowFT::PositionText() {
  std::array<std::uint8_t, kPositionReadBytes> buffer{};
  loggedLink_.Read(kPositionOffset, kPositionReadBytes, buffer.data());
  // The two values lie at 0x0560 + 4 = 0x0564 and 0x0560 + 12 = 0x056C, each four bytes, lowest
  // byte first.
  return ComposePositionText({platform::LoadU32(&buffer[4]), platform::LoadU32(&buffer[12])});
}

std::string frmMerrowFT::WeatherText() {
  WeatherReading weather;
  auto read16 = [this](std::uint32_t offset, std::uint16_t& value) {
    std::array<std::uint8_t, 2> bytes{};
    loggedLink_.Read(offset, 2, bytes.data());
    value = platform::LoadU16(bytes.data());
  };
  read16(kVisibilityOffset, weather.visibilityHundredthsMile);
  read16(kWindSpeedOffset, weather.windSpeedKnots);
  read16(kWindDirectionOffset, weather.windDirection);
  read16(kCloudCoverOffset, weather.cloudCover);
  read16(kCloudKindOffset, weather.cloudKind);
  loggedLink_.Read(kPrecipitationRateOffset, 1, &weather.precipitationRate);
  loggedLink_.Read(kPrecipitationKindOffset, 1, &weather.precipitationKind);
  std::string text = ComposeWeatherText(weather);
  WriteLog(text);
  return text;
}

void frmMerrowFT::SendReport() {
  if (settings_.MORSETEXT) {
    for (const std::string& piece : morseSender_.MessagePieces()) {
      // A fresh zero-filled buffer for each piece: the write has a fixed length, so zeros
      // overwrite what a longer piece left behind. copy takes the whole piece, which must
      // therefore fit into the buffer.
      std::array<char, kMessageBufferBytes> buffer{};
      piece.copy(buffer.data(), piece.size());
      // Failures of these writes are ignored: nothing is logged and the next piece follows.
      loggedLink_.WriteUnlogged(kMessageOffset, kMessageWriteBytes, buffer.data());
      // Follows the text, so that the message is in place before its control value is written.
      loggedLink_.WriteUnlogged(kMessageControlOffset, kMessageControl.size(),
                                kMessageControl.data());
    }
  }
  // Starts the first sign; StatusUpdate starts each later one when the player has stopped.
  if (settings_.MORSESOUND) PlayNextSign();
}

void frmMerrowFT::PlayNextSign() {
  const std::optional<MorseSender::Sign> sign = morseSender_.NextSign();
  if (!sign) return;
  MMC.Close();
  MMC.SetFileName(programFolder_ + "\\" + sign->fileName);
  WriteLog(sign->logLine);
  // While this is set, StatusUpdate returns at once. Without it, a status event handled during
  // YieldToWindow could find the player not yet playing and skip to the next sign.
  signOpening_ = true;
  MMC.Open();
  YieldToWindow();
  MMC.Play();
  signOpening_ = false;
}

void frmMerrowFT::StatusUpdate() {
  if (signOpening_) return;
  if (MMC.Mode() != platform::SoundPlayer::kModeStopped) return;
  // An empty result means that no sign is due, and the player is left alone.
  const std::optional<std::string> line = morseSender_.SignDueLine();
  if (!line) return;
  WriteLog(*line);
  PlayNextSign();
}

}  // namespace merrow::companion
