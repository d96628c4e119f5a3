#include "companion/route_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace merrow::companion {
namespace {

using Row = RouteTable::Row;
using Notes = std::vector<std::string>;
constexpr const char* kRoute = "C:\\FS98\\FLIGHTS\\Ostsee.CSV";

// Loads the lines as the form does; the notes it gives, in order.
Notes Load(RouteTable& table, const std::vector<std::string>& lines) {
  Notes notes;
  table.BeginLoad(kRoute);
  for (const std::string& line : lines) {
    // Asked before each line is stored; the first refusal ends the loading, so it gives one note
    // however many lines follow.
    if (const std::optional<std::string> note = table.FullNote()) {
      notes.push_back(*note);
      break;
    }
    if (const std::optional<std::string> note = table.StoreLine(line)) notes.push_back(*note);
  }
  table.EndLoad();
  return notes;
}

TEST(RouteTableTest, NotesAFlightOnceAndNamesTheCompanionFileOfAFltFile) {
  RouteTable table;
  EXPECT_EQ(table.NoteFlight("C:\\F\\Ostsee.FLT"), "C:\\F\\Ostsee.CSV");
  EXPECT_EQ(table.NoteFlight("C:\\F\\Ostsee.FLT"), std::nullopt) << "the same flight";
  // Paths are compared exactly, so another case makes it a new flight. The stem keeps its case,
  // and the ending becomes ".CSV".
  EXPECT_EQ(table.NoteFlight("C:\\F\\ostsee.fLt"), "C:\\F\\ostsee.CSV");
  EXPECT_EQ(table.NoteFlight("C:\\F\\Ostsee.FLT.bak"), std::nullopt);
  EXPECT_EQ(table.CurrentFlightPath(), "C:\\F\\Ostsee.FLT.bak") << "noted all the same";
  // Three characters are shorter than the extension; the four of ".FLT" leave an empty stem.
  EXPECT_EQ(table.NoteFlight("FLT"), std::nullopt);
  EXPECT_EQ(table.NoteFlight(".FLT"), ".CSV");
  EXPECT_FALSE(table.RouteLoaded());
}

TEST(RouteTableTest, StoresSixFieldsPerRowAndNotesShortLines) {
  RouteTable table;
  // The second line has seven fields: the last is dropped without a note, and the blanks around
  // Kiel are kept. The empty last line still takes up a row.
  EXPECT_EQ(Load(table, {"h;h;h;h;h;h", "1;09:05; Kiel ;b;a;c;seventh", "2;x", ""}),
            (Notes{"Companion file \"C:\\FS98\\FLIGHTS\\Ostsee.CSV\", line 3: 2 of 6 fields; "
                   "the missing ones are left empty",
                   "Companion file \"C:\\FS98\\FLIGHTS\\Ostsee.CSV\", line 4: 0 of 6 fields; "
                   "the missing ones are left empty"}));
  EXPECT_TRUE(table.RouteLoaded());
  EXPECT_EQ(table.LastRow(), 3);
  EXPECT_EQ(table.NextRow(), 1);
  EXPECT_EQ(table.rows()[1], (Row{"1", "09:05", " Kiel ", "b", "a", "c"}));
  EXPECT_EQ(table.rows()[2], (Row{"2", "x", "", "", "", ""}));
  EXPECT_EQ(table.rows()[3], Row{});
}

TEST(RouteTableTest, TakesAt1001LinesAndNotesTheFirstLineRefused) {
  RouteTable table;
  // Exactly 1001 lines give no note, because no further line is there to be refused.
  EXPECT_EQ(Load(table, std::vector<std::string>(1001, "1;12:00;;;;")), Notes{});
  EXPECT_EQ(table.LastRow(), 1000);
  EXPECT_EQ(Load(table, std::vector<std::string>(1003, "2;12:00;;;;")),
            Notes{"Companion file \"C:\\FS98\\FLIGHTS\\Ostsee.CSV\", line 1002: more than 1001 "
                  "lines; this line and those after it are not loaded"});
  EXPECT_EQ(table.LastRow(), 1000);
  EXPECT_EQ(table.rows()[1000][0], "2");
}

TEST(RouteTableTest, ALoadLeavesLaterRowsAndUnloadEmptiesALoadedTable) {
  RouteTable table;
  table.Unload();
  EXPECT_EQ(table.NextRow(), 0) << "nothing to unload";
  Load(table, {"h;h;h;h;h;h", "1;09:05;;b;a;c", "2;09:10;;e;d;f"});
  // This load overwrites only row 0, so LastRow drops to 0 while rows 1 and 2 keep their old text.
  Load(table, {"n;n;n;n;n;n"});
  EXPECT_EQ(table.LastRow(), 0);
  EXPECT_EQ(table.rows()[2][0], "2") << "not looked at any more, but still there";
  table.Unload();
  EXPECT_FALSE(table.RouteLoaded());
  EXPECT_EQ(table.NextRow(), 0);
  EXPECT_EQ(table.LastRow(), 0);
  for (const Row& row : table.rows()) ASSERT_EQ(row, Row{});
}

TEST(RouteTableTest, TheDueRowIsTheFirstFromNextRowWithThatTime) {
  RouteTable table;
  // The heading also holds 09:05, but the search starts at row 1 and does not reach it.
  Load(table, {"h;09:05;h;h;h;h", "1;09:05;;;;", "2;09:10;;;;", "3;09:10;;;;"});
  EXPECT_EQ(table.TakeDueRow("09:10").value()[0], "2");
  EXPECT_EQ(table.NextRow(), 3);
  // This miss leaves NextRow at 3, so the second 09:10 row can still be taken below.
  EXPECT_EQ(table.TakeDueRow("09:05"), std::nullopt) << "row 1 was passed over";
  EXPECT_EQ(table.TakeDueRow("09:10").value()[0], "3");
  EXPECT_EQ(table.TakeDueRow("09:10"), std::nullopt);
  EXPECT_EQ(table.NextRow(), 4);
}

}  // namespace
}  // namespace merrow::companion
