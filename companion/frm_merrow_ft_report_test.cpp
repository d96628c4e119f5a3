/*
 * Checks how the form picks the route row that is due, builds its report and fills in position and
 * weather. A test loads a route table, sets the simulator's clock and calls CheckReportTime; the
 * result shows in the sender's report text, the table's next row, the offsets read and the log.
 * The tests at the end call PositionText and WeatherText directly and check their reads, sizes and
 * failures. Sound is off throughout, so the log holds no play positions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "companion/frm_merrow_ft.h"
#include "companion/frm_merrow_ft_report_fixture.h"
#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;
using Row = RouteTable::Row;
using OffsetList = std::vector<std::uint32_t>;

constexpr std::uint32_t kTimeOffset = 0x023B;
// The fixture's 53.51 N and 8.26 E appear as degrees and whole minutes: 0.51 * 60 = 30.6 gives 30
// and 0.26 * 60 = 15.6 gives 15. The closing blank belongs to the text.
constexpr const char* kPosition = "Standort 53.30 N 8.15 E ";
// Direction 8192 is an eighth of a 16-bit circle, 45 degrees or NO, and 1000 hundredths of a mile
// give 10 Sm. Cloud kind and precipitation are not set by the fixture, so the text leaves them
// out.
constexpr const char* kWeather = "Wind NO 3, 3/10 bedeckt, Sicht 10 Sm. ";

class SchedulerTest : public ReportTest {
 protected:
  void SetUp() override {
    ShowMatched("MORSETEXT=1\r\nDEBUG=1\r\n");
    PokeWorkedPositionAndWind();
  }
  // The texts written to the message area, up to their first 0 byte.
  Lines Shown() const {
    Lines shown;
    for (const auto& bytes : WritesTo(0x3380)) {
      std::string text(bytes.begin(), bytes.end());
      // Without a 0 byte, find gives npos and substr keeps the whole text.
      shown.push_back(text.substr(0, text.find('\0')));
    }
    return shown;
  }
};

TEST_F(SchedulerTest, TheFirstRowDueFromNextRowOnIsReportedInUpperCaseAndLoggedFirst) {
  // The report takes the columns in the order 4, 3, 5, as in the heading Text 1, Text 2, Text 3,
  // so row 2 becomes "EINS ZWEI DREI".
  SetRoute({
      {"1", "09:05", "x", "unten", "oben", "hinten"},
      {"2", "12:30", "x", "zwei", "eins", "drei"},
      {"3", "12:30", "x", "m\xFChle", "zw\xF6lf", "gro\xDF"},
  });
  SetLocalTime(12, 30);
  form->CheckReportTime();
  EXPECT_EQ(form->morseSender().ReportText(), "EINS ZWEI DREI #");
  EXPECT_EQ(form->routeTable().NextRow(), 3) << "row 1 is passed over for good";
  EXPECT_EQ(Shown(), Lines{"EINS ZWEI DREI"});
  EXPECT_EQ(ReadOffsets(), OffsetList{kTimeOffset}) << "no placeholder, no position or weather";
  EXPECT_EQ(LogLines(), Lines{"EINS ZWEI DREI #"});

  // The same minute on the next tick: the next row with that time, upper-cased as
  // Windows-1252 does (the sharp s stays).
  form->CheckReportTime();
  EXPECT_EQ(form->morseSender().ReportText(), "ZW\xD6LF M\xDCHLE GRO\xDF #");
  EXPECT_EQ(form->routeTable().NextRow(), 4);

  // Nothing is left to report, not even the row passed over.
  server.ClearExchanges();
  // This is the time of row 1, which the search no longer reaches because NextRow is already 4,
  // one past the last row.
  SetLocalTime(9, 5);
  form->CheckReportTime();
  EXPECT_EQ(form->morseSender().ReportText(), "ZW\xD6LF M\xDCHLE GRO\xDF #");
  EXPECT_EQ(form->routeTable().NextRow(), 4);
  EXPECT_TRUE(WritesTo(0x3380).empty());
  EXPECT_EQ(exits, 0);
}

// The report is given twice, as logged with its placeholders still in upper case and as sent after
// filling, together with the exact reads in order.
struct PlaceholderCase {
  const char* name;
  Row row;
  std::string reportLogged;
  std::string report;
  OffsetList reads;
};

class PlaceholderTest : public SchedulerTest,
                        public ::testing::WithParamInterface<PlaceholderCase> {};

TEST_P(PlaceholderTest, PlaceholdersInAnyCaseAreFilledPositionFirst) {
  SetRoute({GetParam().row});
  SetLocalTime(8, 0);
  form->CheckReportTime();
  EXPECT_EQ(form->morseSender().ReportText(), GetParam().report);
  // The reads show both the order and the number of fills: the position comes first even when the
  // weather stands first in the text.
  EXPECT_EQ(ReadOffsets(), GetParam().reads);
  ASSERT_FALSE(LogLines().empty());
  // Only the first line is compared, since WeatherText adds a line of its own.
  EXPECT_EQ(LogLines().front(), GetParam().reportLogged) << "logged before it is filled";
}

const OffsetList kPositionRead = {kTimeOffset, 0x0560};
const OffsetList kAllReads = {kTimeOffset, 0x0560, 0x0E8A, 0x0E90, 0x0E92,
                              0x0EA6,      0x0EFE, 0x04CB, 0x04CC};

// The three texts are joined by single blanks and followed by " #", so an empty middle text leaves
// two blanks, as in "QTH  OK #". The filled texts end in a blank themselves, hence the extra blank
// after them. In "Twice" a single position read fills both places, and a bracket split across two
// texts is no placeholder, so nothing but the time is read.
INSTANTIATE_TEST_SUITE_P(
    Pieces, PlaceholderTest,
    ::testing::Values(PlaceholderCase{"BothInAnyCase",
                                      {"1", "08:00", "", "[standort]", "Hier", "[Wetter]"},
                                      "HIER [STANDORT] [WETTER] #",
                                      std::string("HIER ") + kPosition + " " + kWeather + " #",
                                      kAllReads},
                      PlaceholderCase{"WeatherBeforePosition",
                                      {"1", "08:00", "", "[STANDORT]", "[WETTER]", ""},
                                      "[WETTER] [STANDORT]  #",
                                      std::string(kWeather) + " " + kPosition + "  #",
                                      kAllReads},
                      PlaceholderCase{"Twice",
                                      {"1", "08:00", "", "[Standort]", "[STANDORT]", "qth"},
                                      "[STANDORT] [STANDORT] QTH #",
                                      std::string(kPosition) + " " + kPosition + " QTH #",
                                      kPositionRead},
                      PlaceholderCase{"EmptyPieceKeepsItsBlanks",
                                      {"1", "08:00", "", "", "QTH", "OK"},
                                      "QTH  OK #",
                                      "QTH  OK #",
                                      {kTimeOffset}},
                      PlaceholderCase{"BrokenPlaceholder",
                                      {"1", "08:00", "", "[STANDORT", "WETTER]", ""},
                                      "WETTER] [STANDORT  #",
                                      "WETTER] [STANDORT  #",
                                      {kTimeOffset}}),
    test_support::CaseName());

struct TimeCase {
  const char* name;
  std::uint8_t hour;
  std::uint8_t minute;
  const char* rowTime;
  bool reported;
};

class FormTimeTextTest : public SchedulerTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(FormTimeTextTest, TheRowTimeMustEqualTwoDigitHourColonTwoDigitMinute) {
  SetRoute({{"1", GetParam().rowTime, "", "B", "A", "C"}});
  SetLocalTime(GetParam().hour, GetParam().minute);
  form->CheckReportTime();
  EXPECT_EQ(form->morseSender().ReportText(), GetParam().reported ? "A B C #" : "");
  // A match moves NextRow past row 1 to 2. Without a match it stays at 1, so the row can still
  // become due later.
  EXPECT_EQ(form->routeTable().NextRow(), GetParam().reported ? 2 : 1);
}

// Hour and minute are not checked for range: 24 and 99 are used as they come, and of a three-digit
// number the last two digits count, so 105 gives "05" and 255 gives "55". The row's text is
// compared as it stands, so a missing zero or a trailing blank prevents the match.
INSTANTIATE_TEST_SUITE_P(Times, FormTimeTextTest,
                         ::testing::Values(TimeCase{"LeadingZeros", 9, 5, "09:05", true},
                                           TimeCase{"Midnight", 0, 0, "00:00", true},
                                           TimeCase{"WithoutLeadingZero", 9, 5, "9:05", false},
                                           TimeCase{"WithBlank", 9, 5, "09:05 ", false},
                                           TimeCase{"OtherMinute", 9, 5, "09:06", false},
                                           TimeCase{"Hour24", 24, 7, "24:07", true},
                                           TimeCase{"Hour99", 99, 59, "99:59", true},
                                           TimeCase{"Hour105KeepsLastTwoDigits", 105, 3, "05:03",
                                                    true},
                                           TimeCase{"Bytes255", 255, 255, "55:55", true}),
                         test_support::CaseName());

TEST_F(SchedulerTest, AFailedTimeReadIsLoggedAndTheTimeIs0000) {
  SetRoute({{"1", "00:00", "", "B", "A", "C"}});
  // The clock says 12:30, so a report from the 00:00 row can only come from the failed read.
  SetLocalTime(12, 30);
  // Only the time read fails; the text writes that follow are answered normally.
  FailExchanges({0});
  form->CheckReportTime();
  EXPECT_EQ(form->morseSender().ReportText(), "A B C #");
  EXPECT_EQ(LogLines(), (Lines{kBadData, "A B C #"}));
}

TEST_F(SchedulerTest, ATableOfTheHeadingAloneOrOfNoLineReportsNothing) {
  SetLocalTime(0, 0);
  const Row due = {"", "00:00", "", "B", "A", "C"};
  // LoadRoute is used instead of SetRoute so that row 0 has a due time too, which shows that the
  // heading row is not reported.
  LoadRoute({due, due});
  for (const std::int32_t lastRow : {0, -1}) {
    // The heading alone, then no line: the rows loaded before are left as they were.
    LoadRoute(lastRow == 0 ? std::vector<Row>{due} : std::vector<Row>{});
    // The last row must bound the search: row 1 still holds a due time from the earlier load and
    // would be reported if the stored rows were searched without that limit.
    ASSERT_EQ(form->routeTable().LastRow(), lastRow);
    ASSERT_EQ(form->routeTable().rows()[1], due) << "left from an earlier table";
    form->CheckReportTime();
    EXPECT_EQ(form->morseSender().ReportText(), "") << lastRow;
    EXPECT_EQ(form->routeTable().NextRow(), 1) << lastRow;
  }
}

// The form's reads behind the composers.
class ReportTextReadsTest : public ReportTest {
 protected:
  void SetUp() override { ShowMatched("DEBUG=1\r\n"); }
  void PokeWorkedExample() {
    PokeWorkedPositionAndWind();
    server.PokeValue<std::uint16_t>(0x0EFE, 9);
    server.PokeValue<std::uint8_t>(0x04CB, 2);
    server.PokeValue<std::uint8_t>(0x04CC, 1);
  }
};

TEST_F(ReportTextReadsTest, PositionReads22BytesAndWeatherSevenValuesInOrderAndLogsItsText) {
  PokeWorkedExample();
  // The low halves of the position are not used.
  server.PokeValue<std::uint32_t>(0x0560, 0xFFFFFFFF);
  server.PokeValue<std::uint32_t>(0x0568, 0xFFFFFFFF);
  EXPECT_EQ(form->PositionText(), "Standort 53.30 N 8.15 E ");
  ASSERT_EQ(server.exchanges().size(), 1u);
  // One exchange of 22 bytes covers both coordinates.
  EXPECT_EQ(server.exchanges()[0].records[0].sizeBytes, 22u);
  EXPECT_TRUE(LogLines().empty()) << "the position is not logged";
  server.ClearExchanges();

  // Cloud kind 9 adds "cum.", and precipitation rate 2 with kind 1 adds "leichter Regen", both
  // placed before the visibility.
  const std::string weather = "Wind NO 3, 3/10 bedeckt, cum., leichter Regen, Sicht 10 Sm. ";
  EXPECT_EQ(form->WeatherText(), weather);
  EXPECT_EQ(ReadOffsets(),
            (std::vector<std::uint32_t>{0x0E8A, 0x0E90, 0x0E92, 0x0EA6, 0x0EFE, 0x04CB, 0x04CC}));
  std::vector<std::uint32_t> sizes;
  for (const auto& exchange : server.exchanges()) sizes.push_back(exchange.records[0].sizeBytes);
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{2, 2, 2, 2, 2, 1, 1}));
  EXPECT_EQ(LogLines(), Lines{weather});
}

TEST_F(ReportTextReadsTest, AFailedReadIsLoggedAndCountsAsZero) {
  PokeWorkedExample();
  FailExchanges({0});
  EXPECT_EQ(form->PositionText(), "Standort 0.00 N 0.00 E ");
  EXPECT_EQ(LogLines(), Lines{kBadData});

  // The wind speed (second) and the cover (fourth).
  FailExchanges({1, 3});
  // A speed of 0 gives "Stille" and drops the direction, although that was read correctly; a cover
  // of 0 gives "klar". The other values still appear.
  EXPECT_EQ(form->WeatherText(), "Stille klar, cum., leichter Regen, Sicht 10 Sm. ");
  // The first bad-data line comes from the position read above and the next two from the weather
  // reads.
  EXPECT_EQ(LogLines(), (Lines{kBadData, kBadData, kBadData,
                               "Stille klar, cum., leichter Regen, Sicht 10 Sm. "}));
  EXPECT_EQ(exits, 0);
}

}  // namespace
}  // namespace merrow::companion
