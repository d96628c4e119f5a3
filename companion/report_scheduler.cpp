#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "companion/frm_merrow_ft.h"
#include "companion/logged_link.h"
#include "platform/cp1252.h"

namespace merrow::companion {
namespace {

constexpr std::uint32_t kLocalTimeOffset = 0x023B;  // hour, then minute
constexpr std::size_t kTimeColumn = 1;
constexpr std::size_t kSecondPieceColumn = 3;
constexpr std::size_t kFirstPieceColumn = 4;
constexpr std::size_t kThirdPieceColumn = 5;
constexpr std::string_view kPositionPlaceholder = "[STANDORT]";
constexpr std::string_view kWeatherPlaceholder = "[WETTER]";

// The last two digits of the number, with a leading zero below 10.
std::string TwoDigits(std::uint8_t number) {
  const unsigned lastTwo = number % 100u;
  return std::string(1, static_cast<char>('0' + lastTwo / 10u)) +
         static_cast<char>('0' + lastTwo % 10u);
}

// Replaces every occurrence from left to right; the text put in is not searched again.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& by) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + by.size())) {
    text.replace(at, placeholder.size(), by);
  }
}

}  // namespace

void frmMerrowFT::CheckReportTime() {
  std::array<std::uint8_t, 2> localTime{};
  LinkReadLogged(*this, link_, kLocalTimeOffset, 2, localTime.data());
  const std::string timeText = TwoDigits(localTime[0]) + ":" + TwoDigits(localTime[1]);

  for (std::int32_t row = NextRow; row <= LastRow; ++row) {
    const RouteRow& cells = RouteTable.at(static_cast<std::size_t>(row));
    if (cells[kTimeColumn] != timeText) continue;
    NextRow = row + 1;
    ReportText = platform::ToUpperCp1252(cells[kFirstPieceColumn]) + " " +
                 platform::ToUpperCp1252(cells[kSecondPieceColumn]) + " " +
                 platform::ToUpperCp1252(cells[kThirdPieceColumn]) + " #";
    WriteLog(ReportText);
    if (ReportText.find(kPositionPlaceholder) != std::string::npos) {
      ReplaceAll(ReportText, kPositionPlaceholder, PositionText());
    }
    if (ReportText.find(kWeatherPlaceholder) != std::string::npos) {
      ReplaceAll(ReportText, kWeatherPlaceholder, WeatherText());
    }
    SendReport();
    return;
  }
}

}  // namespace merrow::companion
