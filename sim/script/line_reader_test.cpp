/*
 * Feeds whole strings through a LineReader that owns its stream and compares the results, in
 * order, with the expected list: lines at and just past the limit, empty lines, and input without
 * a closing line end.
 */
#include "sim/script/line_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace merrow::sim {
namespace {

using Result = LineReader::Result;
constexpr std::size_t kMost = LineReader::kMostLineBytes;

std::vector<std::pair<Result, std::string>> AllLines(const std::string& input) {
  LineReader reader(std::make_unique<std::istringstream>(input));
  std::vector<std::pair<Result, std::string>> lines;
  std::string line;
  for (;;) {
    const Result result = reader.Next(std::chrono::seconds(30), line);
    // A time-out ends the list just as the end does, so a stuck reader shows as missing lines and
    // not as a hang.
    if (result == Result::kEnd || result == Result::kTimeout) return lines;
    lines.emplace_back(result, line);
  }
}

TEST(LineReaderTest, TakesLinesUpToTheLimitAndNamesALongerOneByItsNumber) {
  const std::string full(kMost, 'a');
  const auto lines = AllLines("first\n" + full + "\r\n" + full + "b\nafter\n\n" + full + "bc");
  const std::string tooLong = " is longer than 65536 bytes";
  EXPECT_EQ(lines, (std::vector<std::pair<Result, std::string>>{
                       {Result::kLine, "first"},
                       {Result::kLine, full + "\r"},
                       {Result::kTooLong, "line 3" + tooLong},
                       {Result::kLine, "after"},
                       {Result::kLine, ""},
                       {Result::kTooLong, "line 6" + tooLong},
                   }));
}

TEST(LineReaderTest, KeepsTheLinesOfAnEmptyOrUnfinishedInput) {
  EXPECT_TRUE(AllLines("").empty());
  EXPECT_EQ(AllLines("a\nb"), (std::vector<std::pair<Result, std::string>>{{Result::kLine, "a"},
                                                                           {Result::kLine, "b"}}));
}

}  // namespace
}  // namespace merrow::sim
