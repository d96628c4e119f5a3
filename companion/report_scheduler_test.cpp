/*
 * Checks the time text, the choice and joining of due rows, and the filling of placeholders. The
 * row test loads a real RouteTable, so it also depends on how that table parses lines and moves
 * on.
 */
#include "companion/report_scheduler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "companion/route_table.h"
#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;

struct TimeCase {
  const char* name;
  ZuluTimeReading time;
  const char* text;
};

class TimeTextTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTextTest, TwoDigitHourColonTwoDigitMinute) {
  EXPECT_EQ(ReportScheduler::TimeText(GetParam().time), GetParam().text);
}

// The last two cases lie outside real clock times and show that only the last two digits count:
// 105 gives "05", 255 gives "55".
INSTANTIATE_TEST_SUITE_P(Times, TimeTextTest,
                         ::testing::Values(TimeCase{"LeadingZeros", {9, 5}, "09:05"},
                                           TimeCase{"Midnight", {0, 0}, "00:00"},
                                           TimeCase{"Hour105", {105, 3}, "05:03"},
                                           TimeCase{"Bytes255", {255, 255}, "55:55"}),
                         test_support::CaseName());

// The calls build on each other: three rows share 12:30, and each successful call uses one up.
TEST(ReportSchedulerTest, TheDueRowsPiecesInOrderOneTwoThreeUpperCased) {
  RouteTable table;
  table.BeginLoad("route");
  for (const char* line : {"h;h;h;h;h;h", "1;12:30;x;zwei;eins;drei",
                           "2;12:30;x;m\xFChle;zw\xF6lf;gro\xDF", "3;12:30;;;;"}) {
    table.StoreLine(line);
  }
  table.EndLoad();
  ReportScheduler scheduler(table);
  // A time without a due row must not use one up; the next call still gets row 1.
  EXPECT_EQ(scheduler.TakeDueReport({12, 29}), std::nullopt);
  EXPECT_EQ(scheduler.TakeDueReport({12, 30}), "EINS ZWEI DREI #");
  // "\xDF" (ß) stays as it is, since Windows-1252 has no capital for it.
  EXPECT_EQ(scheduler.TakeDueReport({12, 30}), "ZW\xD6LF M\xDCHLE GRO\xDF #");
  EXPECT_EQ(scheduler.TakeDueReport({12, 30}), "   #");
  EXPECT_EQ(scheduler.TakeDueReport({12, 30}), std::nullopt);
}

TEST(ReportSchedulerTest, FillReplacesEveryPlaceholderWithoutSearchingWhatItPutIn) {
  std::string report = "[STANDORT] A [STANDORT] #";
  ReportScheduler::Fill(report, ReportScheduler::kPositionPlaceholder, "<[STANDORT]>");
  EXPECT_EQ(report, "<[STANDORT]> A <[STANDORT]> #");
  // The first "[WETTER" is followed by a blank, so only the inner, complete placeholder matches.
  // The leftover bracket then closes the outer text, which stays unreplaced.
  std::string broken = "[WETTER [WETTER]]";
  ReportScheduler::Fill(broken, ReportScheduler::kWeatherPlaceholder, "W");
  EXPECT_EQ(broken, "[WETTER W]");
}

}  // namespace
}  // namespace merrow::companion
