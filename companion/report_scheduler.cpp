/*
 * Formats the simulator's time as the route table's key, asks the table for a due row and joins
 * three of its cells into a report. Fill is a separate step on a finished report and touches no
 * table.
 */
#include "companion/report_scheduler.h"

#include <cstddef>

#include "platform/cp1252.h"

namespace merrow::companion {
namespace {

// Cells count from 0, and the first piece stands to the right of the second.
constexpr std::size_t kSecondPieceColumn = 3;
constexpr std::size_t kFirstPieceColumn = 4;
constexpr std::size_t kThirdPieceColumn = 5;

// The last two digits of the number, with a leading zero below 10.
std::string TwoDigits(std::uint8_t number) {
  const unsigned lastTwo = number % 100u;
  return std::string(1, static_cast<char>('0' + lastTwo / 10u)) +
         static_cast<char>('0' + lastTwo % 10u);
}

}  // namespace

std::string ReportScheduler::TimeText(const ZuluTimeReading& time) {
  return TwoDigits(time.hour) + ":" + TwoDigits(time.minute);
}

std::optional<std::string> ReportScheduler::TakeDueReport(const ZuluTimeReading& time) {
  const std::optional<RouteTable::Row> row = routeTable_.TakeDueRow(TimeText(time));
  if (!row) return std::nullopt;
  const RouteTable::Row& cells = *row;
  // Empty cells keep their separators, so three empty pieces give three blanks and "#".
  return platform::ToUpperCp1252(cells[kFirstPieceColumn]) + " " +
         platform::ToUpperCp1252(cells[kSecondPieceColumn]) + " " +
         platform::ToUpperCp1252(cells[kThirdPieceColumn]) + " #";
}

void ReportScheduler::Fill(std::string& report, std::string_view placeholder,
                           const std::string& by) {
  // Resuming behind the inserted text also ensures an end: a replacement containing its own
  // placeholder would otherwise be found forever.
  for (std::size_t at = report.find(placeholder); at != std::string::npos;
       at = report.find(placeholder, at + by.size())) {
    report.replace(at, placeholder.size(), by);
  }
}

}  // namespace merrow::companion
