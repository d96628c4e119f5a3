#pragma once
// The radio reports' due times for the cockpit page, from the flight's companion file: a
// Windows-1252 text, a heading line and then one report a line, at least six fields split at
// ";", field 1 the time the report is due in the simulator's UTC (Zulu) time ("14:05"). The
// companion program reports a row only when the clock reads its time exactly, so a time not
// written as two-digit hour and minute of a day would never fall due: the file is refused.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace merrow::sim::cockpit {

struct ReportTime {
  int hour = 0;
  int minute = 0;
  friend bool operator==(const ReportTime&, const ReportTime&) = default;
};

class ReportTimesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// As the companion program reads it: at most 1001 lines.
inline constexpr std::size_t kMostCompanionLines = 1001;
// Far more than 1001 report lines take; the file is refused beyond it.
inline constexpr std::size_t kMostCompanionBytes = 1024 * 1024;

// The time of line lineNumber (from 1, for the errors); throws ReportTimesError.
ReportTime ReportTimeOfLine(std::string_view line, std::size_t lineNumber);
// Every report's time in the file's order, the heading aside. Throws ReportTimesError naming
// the file and what is wrong (platform::FileError's text when it cannot be read).
std::vector<ReportTime> ReadReportTimes(platform::Files& files, const std::string& ansiPath);

// The page's line for the simulator clock at hour:minute: "next radio report due 14:05
// simulator time (in 4 min)", "radio report due now (14:05 simulator time)" or "no more radio
// reports today (simulator time 14:10)".
std::string NextReportLine(std::span<const ReportTime> times, std::uint8_t hour,
                           std::uint8_t minute);

}  // namespace merrow::sim::cockpit
