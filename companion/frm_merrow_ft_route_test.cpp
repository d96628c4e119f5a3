/*
 * Checks how the form loads a flight's companion file into its route table, by running whole ticks
 * against a fake simulator and fake files. A test usually sets the file's content, then the flight
 * path, then ticks, and compares the rows, the row counters and the log. That order matters,
 * because a flight that has been noted is not loaded a second time. The parameterised suites
 * repeat this for small files and for the settings that switch reports on.
 */
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr const char* kFolder = "C:\\FS98\\FLIGHTS\\";
constexpr const char* kFlight = "C:\\FS98\\FLIGHTS\\Ostsee.FLT";
constexpr const char* kRoute = "C:\\FS98\\FLIGHTS\\Ostsee.CSV";
const Row kEmptyRow{};

class FormRouteTableTest : public ReportTest {
 protected:
  // MORSETEXT=1 is needed because the loader returns at once when text and sound are both off;
  // DEBUG=1 is needed for the log lines the tests compare.
  void SetUp() override { ShowMatched("MORSETEXT=1\r\nDEBUG=1\r\n"); }

  // The loaded flight, its path split as the simulator gives it.
  void SetFlight(const std::string& folder, const std::string& file) {
    server.PokeText(0x3E00, folder);
    server.PokeText(0x3F04, file);
  }
  // Counts the reads at the folder's offset, the first read of a loader run, so a run that fails
  // at the file part is counted too.
  int FlightPathReads() const {
    const std::vector<std::uint32_t> reads = ReadOffsets();
    return static_cast<int>(std::count(reads.begin(), reads.end(), 0x3E00u));
  }
  // The log without the title of every tick.
  Lines LogWithoutTitles() const {
    Lines lines = LogLines();
    // Removes every line equal to the title, wherever it stands, so the indexes into the result
    // count just the other lines.
    std::erase(lines, std::string(kTitle));
    return lines;
  }
};

// Rows count from 0 with the heading as row 0, so three lines give a LastRow of 2 and the first
// row to report is 1. The blanks around Kiel show that cells are not trimmed.
TEST_F(FormRouteTableTest, LoadsTheCompanionFileOfTheFlightFieldForField) {
  files.SetFile(kRoute,
                "Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n"
                "1;09:05; Kiel ;[STANDORT];Hier;[WETTER]\r\n"
                "2;09:10;;;;;seventh;eighth\r\n");
  SetFlight(kFolder, "Ostsee.FLT");
  Tick();
  EXPECT_TRUE(form->routeTable().RouteLoaded());
  EXPECT_EQ(form->routeTable().LastRow(), 2);
  EXPECT_EQ(form->routeTable().NextRow(), 1);
  EXPECT_EQ(form->routeTable().CurrentFlightPath(), kFlight);
  EXPECT_EQ(form->routeTable().rows()[0], (Row{"Nr", "Zeit", "Ort", "Text 2", "Text 1", "Text 3"}));
  EXPECT_EQ(form->routeTable().rows()[1],
            (Row{"1", "09:05", " Kiel ", "[STANDORT]", "Hier", "[WETTER]"}));
  EXPECT_EQ(form->routeTable().rows()[2], (Row{"2", "09:10", "", "", "", ""}))
      << "the seventh is dropped";
  EXPECT_EQ(LogWithoutTitles(), Lines{kFlight});
  EXPECT_EQ(files.openFiles(), 0) << "closed after loading";

  // The sizes are part of what the simulator sees, so they are pinned here: 598 bytes for the
  // folder, then 594 for the file.
  std::vector<std::uint32_t> sizes;
  for (const auto& exchange : server.exchanges()) {
    const auto& record = exchange.records.at(0);
    if (record.offset == 0x3E00 || record.offset == 0x3F04) sizes.push_back(record.sizeBytes);
  }
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{598, 594}));
}

// One file with three kinds of line end: CR LF, LF alone and CR alone. Were CR LF taken as two
// ends, an empty line would be stored and logged as short; the CR at the very end adds no fourth
// row.
TEST_F(FormRouteTableTest, AFileWithOtherLineEndsLoadsAlike) {
  files.SetFile(kRoute, "h;h;h;h;h;h\r\n1;09:05;;b;a;c\n2;09:10;;e;d;f\r");
  SetFlight(kFolder, "Ostsee.FLT");
  Tick();
  EXPECT_EQ(form->routeTable().LastRow(), 2);
  EXPECT_EQ(form->routeTable().rows()[1], (Row{"1", "09:05", "", "b", "a", "c"}));
  EXPECT_EQ(form->routeTable().rows()[2], (Row{"2", "09:10", "", "e", "d", "f"}));
  EXPECT_EQ(LogWithoutTitles(), Lines{kFlight}) << "no short line among them";
}

// lastRow is the index of the last stored line, not a count: 0 for a single line and -1 for none.
struct SizeCase {
  const char* name;
  std::string content;
  std::int32_t lastRow;
};

class FileSizeTest : public FormRouteTableTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FileSizeTest, AHeadingAloneOrAnEmptyFileIsALoadedTableWithoutReports) {
  files.SetFile(kRoute, GetParam().content);
  SetFlight(kFolder, "Ostsee.FLT");
  // The single line in the OneLine case carries the time 00:00, so it would be due now if the
  // search for a due row began at the heading.
  SetLocalTime(0, 0);
  Tick(2);
  EXPECT_TRUE(form->routeTable().RouteLoaded());
  EXPECT_EQ(form->routeTable().LastRow(), GetParam().lastRow);
  EXPECT_EQ(form->routeTable().NextRow(), 1);
  EXPECT_EQ(form->morseSender().ReportText(), "") << "the heading is never reported";
}

INSTANTIATE_TEST_SUITE_P(Files, FileSizeTest,
                         ::testing::Values(SizeCase{"OneLine", "0;00:00;;b;a;c\r\n", 0},
                                           SizeCase{"Empty", "", -1}),
                         test_support::CaseName());

TEST_F(FormRouteTableTest, ALeadingMarkIsSkippedAndLoggedOnceAMarkInsideALineStays) {
  // The escapes work because N and l are not hexadecimal digits. A text beginning with 0 to 9 or A
  // to F right after \xBF would be swallowed by the escape and would need a split literal.
  files.SetFile(kRoute,
                "\xEF\xBB\xBFNr;Zeit;Ort;Text 2;Text 1;Text 3\r\n"
                "1;09:05;Kiel;M\xEF\xBB\xBFller;Hier;\xFC\r\n");
  SetFlight(kFolder, "Ostsee.FLT");
  Tick(2);
  EXPECT_TRUE(form->routeTable().RouteLoaded());
  EXPECT_EQ(form->routeTable().LastRow(), 1);
  EXPECT_EQ(form->routeTable().rows()[0], (Row{"Nr", "Zeit", "Ort", "Text 2", "Text 1", "Text 3"}));
  EXPECT_EQ(form->routeTable().rows()[1],
            (Row{"1", "09:05", "Kiel", "M\xEF\xBB\xBFller", "Hier", "\xFC"}));
  // Two ticks log the path twice but the mark once, since the second tick does not open the file
  // again.
  EXPECT_EQ(LogWithoutTitles(),
            (Lines{kFlight,
                   "The companion file \"C:\\FS98\\FLIGHTS\\Ostsee.CSV\" starts with a UTF-8 "
                   "byte-order mark, which was skipped",
                   kFlight}));
}

// If the mark were not skipped, its three bytes would count as a line and LastRow would be 0
// instead of -1.
TEST_F(FormRouteTableTest, AFileOfTheMarkAloneIsAnEmptyTable) {
  files.SetFile(kRoute, "\xEF\xBB\xBF");
  SetFlight(kFolder, "Ostsee.FLT");
  Tick();
  EXPECT_TRUE(form->routeTable().RouteLoaded());
  EXPECT_EQ(form->routeTable().LastRow(), -1);
  EXPECT_EQ(exits, 0);
}

// The name keeps its case while the ending is replaced: ostsee.flt leads to ostsee.CSV. The log
// has to prove this, since the fake files are also found under a name in other case.
TEST_F(FormRouteTableTest, ALowerCaseFltIsAcceptedAndTheCompanionFileEndsInCsv) {
  // The short line makes the loader name the file it read.
  files.SetFile("C:\\FS98\\FLIGHTS\\ostsee.CSV", "h;h;h;h;h;h\r\nshort\r\n");
  SetFlight(kFolder, "ostsee.flt");
  Tick();
  EXPECT_TRUE(form->routeTable().RouteLoaded());
  EXPECT_EQ(LogWithoutTitles(),
            (Lines{"C:\\FS98\\FLIGHTS\\ostsee.flt",
                   "Companion file \"C:\\FS98\\FLIGHTS\\ostsee.CSV\", line 2: 1 of 6 fields; "
                   "the missing ones are left empty"}));
}

TEST_F(FormRouteTableTest, TheSameFlightIsNotReadAgainEvenWhenItsFileChanged) {
  files.SetFile(kRoute, "h;h;h;h;h;h\r\n1;09:05;;b;a;c\r\n");
  SetFlight(kFolder, "Ostsee.FLT");
  Tick();
  // Taking the row moves NextRow from 1 to 2. A second load would set it back to 1, so the value
  // checked below shows that none took place.
  ASSERT_TRUE(form->routeTable().TakeDueRow("09:05"));
  files.SetFile(kRoute, "x;x;x;x;x;x\r\n");
  Tick(2);
  EXPECT_EQ(files.opens(), 2) << "the settings and the companion file once";
  EXPECT_EQ(form->routeTable().NextRow(), 2);
  EXPECT_EQ(form->routeTable().LastRow(), 1);
  EXPECT_EQ(form->routeTable().rows()[0][0], "h");
  EXPECT_EQ(LogWithoutTitles(), (Lines{kFlight, kFlight, kFlight})) << "logged on every tick";
}

// Walks one form through five flights in a row, each step starting from the table the step before
// it left. The order of the steps therefore matters.
TEST_F(FormRouteTableTest, AnotherFlightLoadsItsFileOverTheOldRowsOrEmptiesTheTable) {
  files.SetFile(kRoute, "h;h;h;h;h;h\r\n1;09:05;;b;a;c\r\n2;09:10;;e;d;f\r\n");
  SetFlight(kFolder, "Ostsee.FLT");
  Tick();
  ASSERT_EQ(form->routeTable().LastRow(), 2);

  // A shorter file loads over the first rows; the rows after it are not looked at.
  files.SetFile("C:\\FS98\\FLIGHTS\\Nordsee.csv", "n;n;n;n;n;n\r\n");
  // The loader asks for Nordsee.CSV while the file was set as Nordsee.csv; the fake files match
  // names without regard to case.
  SetFlight(kFolder, "Nordsee.FLT");
  Tick();
  EXPECT_TRUE(form->routeTable().RouteLoaded());
  EXPECT_EQ(form->routeTable().LastRow(), 0);
  EXPECT_EQ(form->routeTable().NextRow(), 1);
  EXPECT_EQ(form->routeTable().rows()[0][0], "n");

  // A path not ending in ".FLT" is noted but leaves the table as it is.
  SetFlight(kFolder, "Nordsee.FLT.bak");
  Tick();
  EXPECT_EQ(form->routeTable().CurrentFlightPath(), "C:\\FS98\\FLIGHTS\\Nordsee.FLT.bak");
  EXPECT_TRUE(form->routeTable().RouteLoaded());
  EXPECT_EQ(form->routeTable().rows()[0][0], "n");

  // A flight without a companion file empties everything.
  SetFlight(kFolder, "Wattenmeer.FLT");
  Tick();
  EXPECT_FALSE(form->routeTable().RouteLoaded());
  // An emptied table has 0 here, a loaded one 1. LastRow is 0 as well, so RouteLoaded is what
  // tells it from a table with just a heading.
  EXPECT_EQ(form->routeTable().NextRow(), 0);
  EXPECT_EQ(form->routeTable().LastRow(), 0);
  for (const Row& row : form->routeTable().rows()) ASSERT_EQ(row, kEmptyRow);

  // And once more: nothing changes.
  SetFlight(kFolder, "Haff.FLT");
  Tick();
  EXPECT_FALSE(form->routeTable().RouteLoaded());
  EXPECT_EQ(form->routeTable().CurrentFlightPath(), "C:\\FS98\\FLIGHTS\\Haff.FLT");
  EXPECT_EQ(exits, 0);
}

// A failure in either half must leave no half path behind: the path stays empty, is not logged,
// and each failing tick adds one error line.
TEST_F(FormRouteTableTest, AFailedPathReadIsLoggedAndTheNextTickTriesAgain) {
  files.SetFile(kRoute, "h;h;h;h;h;h\r\n");
  SetFlight(kFolder, "Ostsee.FLT");
  // The tick's exchanges: the title, then the two parts of the flight path.
  for (const int failing : {1, 2}) {
    FailExchanges({failing});
    Tick();
    EXPECT_FALSE(form->routeTable().RouteLoaded()) << failing;
    EXPECT_EQ(form->routeTable().CurrentFlightPath(), "") << failing;
  }
  EXPECT_EQ(LogWithoutTitles(), (Lines{kBadData, kBadData}));
  // An empty list ends the failures. The flight was not noted in the failed ticks, so this tick
  // treats it as new.
  FailExchanges({});
  Tick();
  EXPECT_TRUE(form->routeTable().RouteLoaded());
  EXPECT_EQ(form->routeTable().CurrentFlightPath(), kFlight);
}

struct SettingsCase {
  const char* name;
  const char* settings;
  bool loads;
};

class ReportSettingsTest : public FormRouteTableTest,
                           public ::testing::WithParamInterface<SettingsCase> {
 protected:
  // Replaces the SetUp of the base class without calling it, so the form is shown once, with the
  // settings of the case.
  void SetUp() override { ShowMatched(GetParam().settings); }
};

TEST_P(ReportSettingsTest, TheLoaderRunsWhileReportsAreShownOrSounded) {
  files.SetFile(kRoute, "h;h;h;h;h;h\r\n");
  SetFlight(kFolder, "Ostsee.FLT");
  Tick();
  EXPECT_EQ(form->routeTable().RouteLoaded(), GetParam().loads);
  // With both settings off the loader must return before its first read, not merely drop what it
  // has read.
  EXPECT_EQ(FlightPathReads(), GetParam().loads ? 1 : 0);
  EXPECT_EQ(form->routeTable().CurrentFlightPath(), GetParam().loads ? kFlight : "");
  if (!GetParam().loads) {
    EXPECT_EQ(form->routeTable().rows()[0], kEmptyRow);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, ReportSettingsTest,
                         ::testing::Values(SettingsCase{"BothOff", "DEBUG=1\r\n", false},
                                           SettingsCase{"TextAlone", "MORSETEXT=1\r\n", true},
                                           SettingsCase{"SoundAlone", "MORSESOUND=1\r\n", true}),
                         test_support::CaseName());

TEST_F(FormRouteTableTest, AShortLineIsStoredWithItsMissingFieldsEmptyAndTheRestWorks) {
  // This first flight fills rows 1 and 2, so that the empty line of the next file has old cells to
  // overwrite.
  files.SetFile(kRoute, "h;h;h;h;h;h\r\n1;09:05;;b;a;c\r\n2;09:10;;e;d;f\r\n");
  SetFlight(kFolder, "Ostsee.FLT");
  Tick();
  files.SetFile("C:\\FS98\\FLIGHTS\\Bodden.CSV",
                "h;h;h;h;h;h\r\n"
                "1;12:00;x\r\n"
                "\r\n"
                "3;12:00;;b;a;c\r\n");
  SetFlight(kFolder, "Bodden.FLT");
  // Rows 1 and 3 are both due at 12:00, and a tick reports one of them. The second tick passes
  // over row 2, which has no time, and reaches row 3.
  SetLocalTime(12, 0);
  Tick();
  EXPECT_EQ(exits, 0);
  EXPECT_FALSE(form->ended());
  EXPECT_EQ(form->routeTable().LastRow(), 3);
  EXPECT_EQ(form->routeTable().rows()[1], (Row{"1", "12:00", "x", "", "", ""}));
  EXPECT_EQ(form->routeTable().rows()[2], kEmptyRow) << "no cell of the earlier table is left";
  EXPECT_EQ(form->routeTable().rows()[3], (Row{"3", "12:00", "", "b", "a", "c"}));
  const Lines log = LogWithoutTitles();
  // Ends the test here if lines are missing, before the indexes below reach past the end.
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[1], "C:\\FS98\\FLIGHTS\\Bodden.FLT");
  EXPECT_EQ(log[2],
            "Companion file \"C:\\FS98\\FLIGHTS\\Bodden.CSV\", line 2: 3 of 6 fields; "
            "the missing ones are left empty");
  EXPECT_EQ(log[3],
            "Companion file \"C:\\FS98\\FLIGHTS\\Bodden.CSV\", line 3: 0 of 6 fields; "
            "the missing ones are left empty");
  // The short row is due first and reported with its empty pieces.
  EXPECT_EQ(log[4], "   #");
  Tick();
  // The fourth cell is Text 2 and the fifth Text 1, so "b;a;c" is sent as A B C in upper case.
  // Three empty texts joined the same way leave the three blanks before the # seen above.
  EXPECT_EQ(form->morseSender().ReportText(), "A B C #")
      << "the rows after the short ones are reported";
}

TEST_F(FormRouteTableTest, LinesPastRow1000AreNotStoredAndLoggedOnce) {
  std::string content;
  for (int line = 1; line <= 1003; ++line) {
    // Five semicolons make six fields, so no line is logged as short. Line n holds n in its first
    // cell and lands in row n - 1.
    content += std::to_string(line) + ";12:00;;;;\r\n";
  }
  files.SetFile(kRoute, content);
  SetFlight(kFolder, "Ostsee.FLT");
  Tick();
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(form->routeTable().RouteLoaded());
  EXPECT_EQ(form->routeTable().LastRow(), 1000);
  EXPECT_EQ(form->routeTable().rows()[1000][0], "1001");
  EXPECT_EQ(files.openFiles(), 0);
  const Lines log = LogWithoutTitles();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[1],
            "Companion file \"C:\\FS98\\FLIGHTS\\Ostsee.CSV\", line 1002: more than 1001 lines; "
            "this line and those after it are not loaded");
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) { return line.starts_with("Companion"); }),
            1);
}

// The path is logged before the file is opened, so the error follows it in the log.
TEST_F(FormRouteTableTest, ACompanionFileThatCannotBeReadEndsTheProgram) {
  files.FailOpen(kRoute, "The file is locked by another program.");
  SetFlight(kFolder, "Ostsee.FLT");
  Tick();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(LogWithoutTitles(), (Lines{kFlight,
                                       "Cannot open \"C:\\FS98\\FLIGHTS\\Ostsee.CSV\": "
                                       "The file is locked by another program."}));
}

TEST_F(FormRouteTableTest, ACompanionFileLineLongerThanTheLimitEndsTheProgram) {
  // The long line has one byte more than allowed, 65537. The good line before it shows that the
  // number in the message counts lines from 1.
  files.SetFile(kRoute,
                "a;b;c;d;e;f\r\n" + std::string(platform::TextFile::kMostLineBytes + 1, ';'));
  SetFlight(kFolder, "Ostsee.FLT");
  Tick();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(LogWithoutTitles(), (Lines{kFlight,
                                       "Cannot read \"C:\\FS98\\FLIGHTS\\Ostsee.CSV\": "
                                       "Line 2 is longer than 65536 bytes."}));
}

}  // namespace
}  // namespace merrow::companion
