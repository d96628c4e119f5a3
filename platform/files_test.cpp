/*
 * Tests how TextFile splits bytes into lines, and how the in-memory FakeFiles finds, fails and
 * appends to files. The splitting cases run through LinesOf, which reads a PieceSource to its end,
 * and each case is repeated with several piece sizes because the result must not depend on where a
 * read stops. The FakeFiles tests open their files through the fake, so they also exercise
 * TextFile on top of it.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_files.h"
#include "tests/support/named_case.h"

namespace merrow::platform {
namespace {

using test_support::PrintTo;
// Serves the bytes in pieces of at most pieceBytes, so that line ends fall across reads.
class PieceSource final : public FileSource {
 public:
  PieceSource(std::string bytes, std::size_t pieceBytes)
      : bytes_(std::move(bytes)), pieceBytes_(pieceBytes) {}
  std::size_t Read(char* into, std::size_t capacity) override {
    // The smallest of the room offered, the piece size and what is left. Once all bytes are served
    // this is 0, which is how a source reports its end.
    const std::size_t count = std::min({capacity, pieceBytes_, bytes_.size() - position_});
    std::copy_n(bytes_.data() + position_, count, into);
    position_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t pieceBytes_;
  std::size_t position_ = 0;
};

// AtEnd is asked before each ReadLine, since ReadLine gives "" both for an empty line and at the
// end. That is why an empty file yields no lines here.
std::vector<std::string> LinesOf(const std::string& bytes, std::size_t pieceBytes) {
  TextFile file(std::make_unique<PieceSource>(bytes, pieceBytes), "C:\\a.txt");
  std::vector<std::string> lines;
  while (!file.AtEnd()) lines.push_back(file.ReadLine());
  return lines;
}

struct SplitCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class TextFileSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TextFileSplitTest, SplitsAtCrCrLfAndLf) {
  const SplitCase& c = GetParam();
  // With pieces of 1 every CR LF is cut in two. With pieces of 2, "a\r\nb" arrives as "a\r" and
  // "\nb". With 4096 each case fits in a single read.
  for (const std::size_t pieceBytes : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
    EXPECT_EQ(LinesOf(c.bytes, pieceBytes), c.lines) << "pieces of " << pieceBytes;
  }
}

// Only CR followed by LF is one end. In "a\n\rb" the LF ends "a" and the CR then ends an empty
// line, which makes three lines. The last case gives its length of 7 because the text holds a NUL,
// which would otherwise cut it short after "x".
INSTANTIATE_TEST_SUITE_P(LineEnds, TextFileSplitTest,
                         ::testing::Values(SplitCase{"Empty", "", {}},
                                           SplitCase{"NoLineEnd", "abc", {"abc"}},
                                           SplitCase{"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
                                           SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                                           SplitCase{"Cr", "a\rb\r", {"a", "b"}},
                                           SplitCase{"Lf", "a\nb\n", {"a", "b"}},
                                           SplitCase{"Mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
                                           SplitCase{"EmptyLines", "\r\n\r\n", {"", ""}},
                                           SplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
                                           SplitCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                                           SplitCase{"KeepsOtherBytes",
                                                     std::string("x\0y\xE4 \t\x1A", 7) + "\r\n",
                                                     {std::string("x\0y\xE4 \t\x1A", 7)}}),
                         test_support::CaseName());

TEST(TextFileTest, ReadLineAtTheEndGivesAnEmptyText) {
  TextFile file(std::make_unique<PieceSource>("a", 10), "C:\\a.txt");
  EXPECT_EQ(file.ReadLine(), "a");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "");
}

// The file must be let go at Close, while the TextFile itself still lives. Its one line was never
// read, yet AtEnd is true afterwards.
TEST(TextFileTest, CloseReleasesTheFile) {
  FakeFiles files;
  files.SetFile("C:\\a.txt", "x\r\n");
  TextFile file = files.OpenForReading("C:\\a.txt");
  EXPECT_EQ(files.openFiles(), 1);
  file.Close();
  EXPECT_EQ(files.openFiles(), 0);
  EXPECT_TRUE(file.AtEnd());
}

TEST(FakeFilesTest, FindsPathsWithoutRegardToCaseAndReportsFailures) {
  FakeFiles files;
  // The literal is broken after \xDF because the "e" that follows is a hexadecimal digit and would
  // be read as part of the escape.
  files.SetFile(
      "C:\\Stra\xDF"
      "e\\\xC4.ini",
      "a\rb");
  // 0xC4 and 0xE4 are the upper and lower case of one letter in Windows-1252, so ignoring case
  // must reach beyond ASCII.
  ASSERT_TRUE(
      files.Exists("c:\\STRA\xDF"
                   "E\\\xE4.INI"));
  TextFile file = files.OpenForReading(
      "c:\\stra\xDF"
      "e\\\xE4.ini");
  EXPECT_EQ(file.ReadLine(), "a");

  files.FailOpen("C:\\locked.ini", "The file is locked.");
  try {
    files.OpenForReading("C:\\locked.ini");
    FAIL() << "opened";
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(), "Cannot open \"C:\\locked.ini\": The file is locked.");
    EXPECT_EQ(error.reason(), "The file is locked.");
  }
  EXPECT_THROW(files.OpenForReading("C:\\missing.ini"), FileError);

  files.SetFile("C:\\broken.ini", "first\r\nsecond\r\n");
  // "first\r\n" is exactly 7 bytes, so the first line comes through whole and the failure falls on
  // the second. A limit of 6 would already hit the look for the LF after the CR.
  files.FailReadAfter("C:\\broken.ini", 7, "Bad sector.");
  TextFile broken = files.OpenForReading("C:\\broken.ini");
  EXPECT_EQ(broken.ReadLine(), "first");
  EXPECT_THROW(broken.ReadLine(), FileError);
}

TEST(FakeFilesTest, AppendsLinesWithCrLfOrFails) {
  FakeFiles files;
  EXPECT_TRUE(files.AppendLine("C:\\x.log", "one"));
  // The path differs only in case, so this goes to the same file, and the empty text adds just a
  // CR LF.
  EXPECT_TRUE(files.AppendLine("C:\\X.LOG", ""));
  EXPECT_EQ(files.Content("C:\\x.log"), "one\r\n\r\n");
  files.failAppend = true;
  EXPECT_FALSE(files.AppendLine("C:\\x.log", "lost"));
  // A failed append leaves the earlier content as it was.
  EXPECT_EQ(files.Content("C:\\x.log"), "one\r\n\r\n");
}

}  // namespace
}  // namespace merrow::platform
