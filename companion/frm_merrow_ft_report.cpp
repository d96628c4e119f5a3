// The form's report scheduler and report texts: the simulator's UTC (Zulu) time, position and
// weather read for the report that is due.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "companion/frm_merrow_ft.h"
#include "companion/report_scheduler.h"
#include "companion/report_texts.h"
#include "formats/little_endian.h"

namespace merrow::companion {
namespace {

constexpr std::uint32_t kZuluTimeOffset = 0x023B;  // UTC hour, then minute (local time: 0x0238)

constexpr std::uint32_t kPositionOffset = 0x0560;
// The block runs from 0x0560 to 0x0575 and is read in one exchange, so both coordinates come from
// the same moment.
constexpr std::uint32_t kPositionReadBytes = 22;
constexpr std::uint32_t kVisibilityOffset = 0x0E8A;
constexpr std::uint32_t kWindSpeedOffset = 0x0E90;
constexpr std::uint32_t kWindDirectionOffset = 0x0E92;
constexpr std::uint32_t kCloudCoverOffset = 0x0EA6;
constexpr std::uint32_t kCloudKindOffset = 0x0EFE;
constexpr std::uint32_t kPrecipitationRateOffset = 0x04CB;
constexpr std::uint32_t kPrecipitationKindOffset = 0x04CC;

}  // namespace

void frmMerrowFT::CheckReportTime() {
  std::array<std::uint8_t, 2> zuluTime{};
  loggedLink_.Read(kZuluTimeOffset, 2, zuluTime.data());
  std::optional<std::string> report = reportScheduler_.TakeDueReport({zuluTime[0], zuluTime[1]});
  if (!report) return;
  WriteLog(*report);
  if (report->find(ReportScheduler::kPositionPlaceholder) != std::string::npos) {
    ReportScheduler::Fill(*report, ReportScheduler::kPositionPlaceholder, PositionText());
  }
  if (report->find(ReportScheduler::kWeatherPlaceholder) != std::string::npos) {
    ReportScheduler::Fill(*report, ReportScheduler::kWeatherPlaceholder, WeatherText());
  }
  morseSender_.Start(std::move(*report));
  if (settings_.MORSESOUND) {
    // The row the scheduler has just passed; the caption names it until the last sign ends.
    captionState_.reportRow = routeTable_.NextRow() - 1;
    ShowCaption();
  }
  SendReport();
}

std::string frmMerrowFT::PositionText() {
  std::array<std::uint8_t, kPositionReadBytes> buffer{};
  loggedLink_.Read(kPositionOffset, kPositionReadBytes, buffer.data());
  return ComposePositionText({formats::LoadU32(&buffer[4]), formats::LoadU32(&buffer[12])});
}

std::string frmMerrowFT::WeatherText() {
  WeatherReading weather;
  auto read16 = [this](std::uint32_t offset, std::uint16_t& value) {
    std::array<std::uint8_t, 2> bytes{};
    loggedLink_.Read(offset, 2, bytes.data());
    value = formats::LoadU16(bytes.data());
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

}  // namespace merrow::companion
