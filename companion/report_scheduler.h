#pragma once
// The report scheduler: at the simulator's UTC (Zulu) time, the report of the route table's next
// row due at that time, in upper case, and the placeholders in it that ask for the aircraft's
// position and the weather.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "companion/route_table.h"

namespace merrow::companion {

// The simulator's UTC (Zulu) time as it gives it: the hour, then the minute.
struct ZuluTimeReading {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
};

class ReportScheduler {
 public:
  static constexpr std::string_view kPositionPlaceholder = "[STANDORT]";
  static constexpr std::string_view kWeatherPlaceholder = "[WETTER]";

  explicit ReportScheduler(RouteTable& routeTable) : routeTable_(routeTable) {}

  // "09:05": the last two digits of the hour and of the minute, each with a leading zero.
  static std::string TimeText(const ZuluTimeReading& time);

  // The report of the first row due at the time (the route table's NextRow moves past it):
  // its text pieces 1, 2 and 3 (columns 4, 3 and 5) upper-cased as Windows-1252 does,
  // separated by blanks and closed by " #". Nothing when no row is due.
  std::optional<std::string> TakeDueReport(const ZuluTimeReading& time);

  // Replaces every placeholder from left to right; the text put in is not searched again.
  static void Fill(std::string& report, std::string_view placeholder, const std::string& by);

 private:
  RouteTable& routeTable_;
};

}  // namespace merrow::companion
