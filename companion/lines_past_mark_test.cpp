/*
 * Feeds small file contents through a fake file system into LinesPastMark and compares the lines
 * that come out with the expected ones. Each case also checks whether the mark is reported and
 * that reading on at the end gives an empty line.
 */
#include "companion/lines_past_mark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_files.h"
#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;
using Lines = std::vector<std::string>;

struct MarkCase {
  const char* name;
  std::string content;
  bool startsWithMark;
  Lines lines;
};

class LinesPastMarkTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(LinesPastMarkTest, ReadsTheLinesAsIfTheLeadingMarkWereNotThere) {
  platform::FakeFiles files;
  files.SetFile("C:\\x.txt", GetParam().content);
  platform::TextFile file = files.OpenForReading("C:\\x.txt");
  LinesPastMark lines(file);
  Lines got;
  while (!lines.AtEnd()) got.push_back(lines.ReadLine());
  EXPECT_EQ(got, GetParam().lines);
  // Asked only after the last line was read: the answer comes from the first look at the file and
  // must not change as lines are taken.
  EXPECT_EQ(lines.StartsWithMark(), GetParam().startsWithMark);
  EXPECT_EQ(lines.ReadLine(), "") << "at the end";
}

// A hex escape takes every hex digit that follows it, so a literal is split where the mark stands
// before a letter such as a or b. MarkAlone and MarkBeforeAnEmptyLine differ in what follows the
// mark: with nothing after it there is no line, with a line end there is an empty line before "b".
// One mark at the start is removed and no more, so TwoMarks keeps the second as part of its line.
INSTANTIATE_TEST_SUITE_P(
    Files, LinesPastMarkTest,
    ::testing::Values(MarkCase{"NoMark", "a\r\nb\r\n", false, {"a", "b"}},
                      MarkCase{"Mark",
                               "\xEF\xBB\xBF"
                               "a\r\nb",
                               true,
                               {"a", "b"}},
                      MarkCase{"MarkBeforeAnEmptyLine", "\xEF\xBB\xBF\r\nb\r\n", true, {"", "b"}},
                      MarkCase{"MarkAlone", "\xEF\xBB\xBF", true, {}},
                      MarkCase{"Empty", "", false, {}},
                      MarkCase{"EmptyLineAlone", "\r\n", false, {""}},
                      MarkCase{"MarkInsideALine",
                               "a\xEF\xBB\xBF"
                               "b\r\n",
                               false,
                               {"a\xEF\xBB\xBF"
                                "b"}},
                      MarkCase{"MarkStartingTheSecondLine",
                               "a\r\n\xEF\xBB\xBF"
                               "b",
                               false,
                               {"a",
                                "\xEF\xBB\xBF"
                                "b"}},
                      MarkCase{"TwoMarks",
                               "\xEF\xBB\xBF\xEF\xBB\xBF"
                               "a",
                               true,
                               {"\xEF\xBB\xBF"
                                "a"}},
                      MarkCase{"PartOfAMark",
                               "\xEF\xBB"
                               "a",
                               false,
                               {"\xEF\xBB"
                                "a"}},
                      MarkCase{
                          "Windows1252Stays", "\xEF\xBB\xBF\xC4\xD6\xDC", true, {"\xC4\xD6\xDC"}}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::companion
