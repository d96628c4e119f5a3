/*
 * Takes the due times out of the companion file and says in one line how the simulator clock
 * stands to them. ReadReportTimes reads line by line within its limits and hands each line after
 * the heading to ReportTimeOfLine. That throws on a line it cannot take, and ReadReportTimes puts
 * the file's name in front, so a single bad line refuses the whole file. NextReportLine works only
 * on the finished list and compares times as minutes since midnight.
 */
#include "sim/cockpit/report_times.h"

#include <fmt/format.h>

#include <optional>

#include "platform/cp1252_utf8.h"

namespace merrow::sim::cockpit {
namespace {

constexpr std::size_t kLeastFields = 6;
constexpr std::size_t kTimeField = 1;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string LineError(std::size_t lineNumber, const std::string& what) {
  return fmt::format("line {}: {}", lineNumber, what);
}

int MinutesOf(ReportTime time) {
  return time.hour * 60 + time.minute;
}

std::string TimeText(int minutes) {
  return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

}  // namespace

ReportTime ReportTimeOfLine(std::string_view line, std::size_t lineNumber) {
  std::vector<std::string_view> fields;
  // A field may be empty, and the text after the last ";" counts too: "1;14:05;;;;" has six
  // fields, an empty line has one.
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(';', start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (fields.size() < kLeastFields) {
    throw ReportTimesError(LineError(
        lineNumber, fmt::format("{} fields where a report has at least {} split by \";\"",
                                fields.size(), kLeastFields)));
  }
  const std::string_view time = fields[kTimeField];
  // The length is tested first, so the indexing never goes past the end of a shorter field.
  const bool written = time.size() == 5 && IsDigit(time[0]) && IsDigit(time[1]) &&
                       time[2] == ':' && IsDigit(time[3]) && IsDigit(time[4]);
  const int hour = written ? (time[0] - '0') * 10 + (time[1] - '0') : 0;
  const int minute = written ? (time[3] - '0') * 10 + (time[4] - '0') : 0;
  if (!written || hour > 23 || minute > 59) {
    // The field is quoted only up to 32 bytes, which keeps the message short; Windows-1252 has one
    // byte a character, so the cut splits none.
    throw ReportTimesError(LineError(
        lineNumber, "the time \"" + platform::Cp1252ToUtf8(time.substr(0, 32)) +
                        "\" is not a time of day written HH:MM (09:05), so it never falls due"));
  }
  return {hour, minute};
}

std::vector<ReportTime> ReadReportTimes(platform::Files& files, const std::string& ansiPath) {
  const std::string name = platform::Cp1252ToUtf8(ansiPath);
  try {
    platform::TextFile file = files.OpenForReading(ansiPath);
    std::vector<ReportTime> times;
    std::size_t lineNumber = 0;
    std::size_t bytes = 0;
    while (!file.AtEnd()) {
      const std::string line = file.ReadLine();
      ++lineNumber;
      // The extra byte makes empty lines count towards the limit too.
      bytes += line.size() + 1;
      // The heading counts as a line, which leaves room for 1000 reports. Both limits are tested
      // before the line is parsed or kept.
      if (lineNumber > kMostCompanionLines) {
        throw ReportTimesError(fmt::format("it has more than {} lines", kMostCompanionLines));
      }
      if (bytes > kMostCompanionBytes) {
        throw ReportTimesError(fmt::format("it is larger than {} bytes", kMostCompanionBytes));
      }
      if (lineNumber > 1) times.push_back(ReportTimeOfLine(line, lineNumber));
    }
    return times;
  } catch (const platform::FileError& error) {
    // A throw from a handler is not caught by the handler next to it, so this text goes out
    // without the words added below.
    throw ReportTimesError(platform::Cp1252ToUtf8(error.what()));
  } catch (const ReportTimesError& error) {
    throw ReportTimesError("the companion file " + name + ": " + error.what());
  }
}

std::string NextReportLine(std::span<const ReportTime> times, std::uint8_t hour,
                           std::uint8_t minute) {
  // The clock arrives as two raw bytes, which can hold values up to 255.
  if (hour > 23 || minute > 59) {
    return fmt::format("the simulator clock reads {:02}:{:02}, a time no radio report is due at",
                       hour, minute);
  }
  const int now = hour * 60 + minute;
  std::optional<int> next;
  // The file need not be in order of time, so the whole list is searched for the earliest time not
  // yet past. At 14:06 (846) with 14:07, 14:05 and 14:09, 845 is past and 847 wins over 849. There
  // is no turn to the next day.
  for (const ReportTime& time : times) {
    const int due = MinutesOf(time);
    if (due >= now && (!next || due < *next)) next = due;
  }
  if (!next) return "no more radio reports today (simulator time " + TimeText(now) + ")";
  if (*next == now) return "radio report due now (" + TimeText(now) + " simulator time)";
  return fmt::format("next radio report due {} simulator time (in {} min)", TimeText(*next),
                     *next - now);
}

}  // namespace merrow::sim::cockpit
