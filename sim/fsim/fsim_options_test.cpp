/*
 * Pins what the parser returns, the exact text of its errors and the layout of the usage. Parse
 * feeds literal words to ParseFsimOptions; good lines are compared field by field, bad ones run as
 * parameterized cases. A reworded message or a new option in the table therefore needs a change
 * here too.
 */
#include "sim/fsim/fsim_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/named_case.h"

namespace merrow::sim {
namespace {

using test_support::PrintTo;

// The parser takes a span, which owns nothing; the vector stores a test's braced words until the
// call returns.
FsimOptions Parse(std::vector<std::string_view> words) {
  return ParseFsimOptions(words);
}

TEST(FsimOptionsTest, EveryOptionLandsInItsField) {
  const FsimOptions none = Parse({});
  EXPECT_EQ(none.scriptPath, "-");
  EXPECT_FALSE(none.tapePath || none.httpAddress || none.httpTapePath || none.httpReportsPath);
  EXPECT_FALSE(none.httpReadOnly || none.help);

  // --http-readonly comes before --http here, which parses only because the check for --http waits
  // until all words are read.
  const FsimOptions all = Parse({"--http-readonly", "--script", "run.fsim", "--tape", "a.wav",
                                 "--http", "127.0.0.1:0", "--http-tape", "b.wav",
                                 "--http-reports", "Sortie.csv"});
  EXPECT_EQ(all.scriptPath, "run.fsim");
  EXPECT_EQ(all.tapePath, "a.wav");
  EXPECT_EQ(all.httpAddress, "127.0.0.1:0");
  EXPECT_TRUE(all.httpReadOnly);
  EXPECT_EQ(all.httpTapePath, "b.wav");
  EXPECT_EQ(all.httpReportsPath, "Sortie.csv");
  // A value is the next word as it stands, even one that looks like an option.
  EXPECT_EQ(Parse({"--script", "--tape"}).scriptPath, "--tape");
  EXPECT_TRUE(Parse({"--help"}).help);
}

struct BadLine {
  const char* name;
  std::vector<std::string_view> words;
  const char* error;
};

class FsimOptionsErrorTest : public ::testing::TestWithParam<BadLine> {};

// FAIL catches a line that parses without complaint; an exception of another type is not caught
// here and fails the test as well.
TEST_P(FsimOptionsErrorTest, SaysWhatIsWrong) {
  try {
    Parse(GetParam().words);
    FAIL() << "no error";
  } catch (const OptionError& error) {
    EXPECT_STREQ(error.what(), GetParam().error);
  }
}

// Unknown, repeated and valueless options throw inside the parser's loop, the "needs --http"
// errors after it. A line with both faults reports the first kind: a lone --http-tape without a
// file would say it needs FILE.wav.
INSTANTIATE_TEST_SUITE_P(
    Lines, FsimOptionsErrorTest,
    ::testing::Values(
        BadLine{"Unknown", {"--scrip", "x"}, "unknown option \"--scrip\" (fsim --help lists them)"},
        BadLine{
            "NotAnOption", {"run.fsim"}, "unknown option \"run.fsim\" (fsim --help lists them)"},
        BadLine{"MissingValue", {"--http"}, "--http needs HOST:PORT"},
        BadLine{"Twice", {"--tape", "a.wav", "--tape", "b.wav"}, "--tape is given twice"},
        BadLine{"FlagTwice",
                {"--http", "127.0.0.1:0", "--http-readonly", "--http-readonly"},
                "--http-readonly is given twice"},
        BadLine{"ReadOnlyAlone", {"--http-readonly"}, "--http-readonly needs --http"},
        BadLine{"PageTapeAlone", {"--http-tape", "t.wav"}, "--http-tape needs --http"},
        BadLine{"ReportsAlone", {"--http-reports", "Sortie.csv"}, "--http-reports needs --http"},
        BadLine{"ReportsWithoutFile", {"--http", "127.0.0.1:0", "--http-reports"},
                "--http-reports needs FILE.csv"}),
    test_support::CaseName());

TEST(FsimOptionsTest, TheUsageListsEveryOptionOnALineOfItsOwn) {
  const std::string usage = FsimUsage();
  EXPECT_EQ(usage.rfind("usage: fsim", 0), 0u);
  for (const char* option : {"--script FILE", "--tape FILE.wav", "--http HOST:PORT",
                             "--http-readonly", "--http-tape FILE.wav", "--http-reports FILE.csv",
                             "--help"}) {
    // The newline and two spaces in front tie the match to the start of a line, so --tape is not
    // found inside --http-tape.
    EXPECT_NE(usage.find(std::string("\n  ") + option + " "), std::string::npos) << option;
  }
  // One "usage:" line and seven options make 8.
  EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 8);
}

}  // namespace
}  // namespace merrow::sim
