/*
 * Checks which companion files are taken, what is said of those refused, and the line for the
 * clock. FakeFiles stands in for the disk: Read stores a text under kPath and reads it back
 * through ReadReportTimes. ErrorOf does the same but returns the error's text, so that a table of
 * cases can compare refusals word for word.
 */
#include "sim/cockpit/report_times.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_files.h"

namespace merrow::sim::cockpit {
namespace {

// The path is in Windows-1252, where \xFC is a u with umlaut; the errors are expected to show it
// in UTF-8, as \xC3\xBC.
constexpr const char* kPath = "C:\\Fl\xFC" "ge\\Sortie.csv";
constexpr const char* kHeading = "Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n";

std::vector<ReportTime> Read(const std::string& content) {
  platform::FakeFiles files;
  files.SetFile(kPath, content);
  return ReadReportTimes(files, kPath);
}

std::string ErrorOf(const std::string& content) {
  try {
    Read(content);
  } catch (const ReportTimesError& error) {
    return error.what();
  }
  // Returned when nothing was thrown; it matches none of the expected errors, so a file taken by
  // mistake fails its case.
  return "taken";
}

TEST(ReportTimes, TakesTheTimeOfEachReportLineInTheFilesOrder) {
  // The lines differ on purpose: the second has a seventh field, the third ends in a bare line
  // feed and the last has no line end. 09:00 after 14:07 shows that the times are not sorted.
  EXPECT_EQ(Read(std::string(kHeading) +
                 "1;14:05;Kiel;[STANDORT];QTH;\r\n"
                 "2;14:07;Kiel;[WETTER];WX;;seventh\r\n"
                 "3;09:00;Kiel;QRU;VVV;\n"
                 "4;23:59;\xC4r\xF6;;;"),
            (std::vector<ReportTime>{{14, 5}, {14, 7}, {9, 0}, {23, 59}}));
  // A heading alone, or a file with nothing in it, means no reports and is no error.
  EXPECT_EQ(Read(kHeading), std::vector<ReportTime>{});
  EXPECT_EQ(Read(""), std::vector<ReportTime>{});
}

TEST(ReportTimes, RefusesAFileThePageCouldNotReadTheTimesOf) {
  const std::string name = "the companion file C:\\Fl\xC3\xBCge\\Sortie.csv: ";
  const struct {
    const char* what;
    std::string content;
    std::string error;
  } cases[] = {
      {"five fields", std::string(kHeading) + "1;14:05;Kiel;QTH;VVV\r\n",
       name + "line 2: 5 fields where a report has at least 6 split by \";\""},
      {"an empty line", std::string(kHeading) + "1;14:05;Kiel;QTH;VVV;\r\n\r\n2;14:06;;;;\r\n",
       name + "line 3: 1 fields where a report has at least 6 split by \";\""},
      {"a time without its leading zero", std::string(kHeading) + "1;9:05;Kiel;;;\r\n",
       name + "line 2: the time \"9:05\" is not a time of day written HH:MM (09:05), so it never "
              "falls due"},
      {"an hour past the day", std::string(kHeading) + "1;24:00;Kiel;;;\r\n",
       name + "line 2: the time \"24:00\" is not a time of day written HH:MM (09:05), so it never "
              "falls due"},
      {"a minute past the hour", std::string(kHeading) + "1;14:60;Kiel;;;\r\n",
       name + "line 2: the time \"14:60\" is not a time of day written HH:MM (09:05), so it never "
              "falls due"},
      {"blanks around the time", std::string(kHeading) + "1; 14:05;Kiel;;;\r\n",
       name + "line 2: the time \" 14:05\" is not a time of day written HH:MM (09:05), so it "
              "never falls due"},
      {"1002 lines", std::string(kHeading) + [] {
         std::string lines;
         // With the heading these make 1002 lines, one too many, at 17 bytes a report and so far
         // below the limit on bytes.
         for (int i = 0; i < 1001; ++i) lines += "1;14:05;Kiel;;;\r\n";
         return lines;
       }(),
       name + "it has more than 1001 lines"},
      {"more bytes than any companion file", std::string(kHeading) + [] {
         std::string lines;
         // Each line takes a little over 60000 bytes, so the 18th passes 1048576, long before the
         // lines run out.
         for (int i = 0; i < 20; ++i) lines += "1;14:05;Kiel;" + std::string(60000, 'x') + ";;\r\n";
         return lines;
       }(),
       name + "it is larger than 1048576 bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.content), c.error) << c.what;

  platform::FakeFiles files;
  // No file was set under this path; the failure to open it has to come out as a ReportTimesError.
  EXPECT_THROW(ReadReportTimes(files, "C:\\missing.csv"), ReportTimesError);
  files.FailOpen(kPath, "It is not a regular file.");
  try {
    ReadReportTimes(files, kPath);
    // Without this the test would pass if nothing were thrown.
    ADD_FAILURE() << "a file that cannot be opened was read";
  } catch (const ReportTimesError& error) {
    // Only the reason is looked for, since the text around it comes from the files layer.
    EXPECT_NE(std::string(error.what()).find("It is not a regular file."), std::string::npos)
        << error.what();
  }
}

TEST(ReportTimes, TheNextReportLineSaysWhenTheNextReportFallsDue) {
  // Out of order, so the earliest time still to come is not simply the first one that fits.
  const std::vector<ReportTime> times{{14, 7}, {14, 5}, {14, 9}, {9, 0}};
  const struct {
    std::uint8_t hour;
    std::uint8_t minute;
    const char* line;
  } cases[] = {
      {14, 0, "next radio report due 14:05 simulator time (in 5 min)"},
      {14, 5, "radio report due now (14:05 simulator time)"},
      {14, 6, "next radio report due 14:07 simulator time (in 1 min)"},
      {8, 30, "next radio report due 09:00 simulator time (in 30 min)"},
      {0, 0, "next radio report due 09:00 simulator time (in 540 min)"},
      {14, 10, "no more radio reports today (simulator time 14:10)"},
      {25, 0, "the simulator clock reads 25:00, a time no radio report is due at"},
  };
  // From 0:00 to 09:00 is 9 * 60 = 540 minutes. 14:10 is a minute past the last report, and 09:00
  // is not offered for the next day.
  for (const auto& c : cases) EXPECT_EQ(NextReportLine(times, c.hour, c.minute), c.line) << c.line;
  EXPECT_EQ(NextReportLine({}, 14, 0), "no more radio reports today (simulator time 14:00)");
}

}  // namespace
}  // namespace merrow::sim::cockpit
