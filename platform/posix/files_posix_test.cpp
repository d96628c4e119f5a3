/*
 * Checks the Files implementation for POSIX against paths written the Windows way, with
 * backslashes, any letter case and single-byte ANSI letters. Each test gets a temporary folder of
 * its own, makes and inspects files there under their real UTF-8 names, and calls the interface
 * with paths built by Ansi, so that both views of one file are compared.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/ansi_path.h"

namespace merrow::platform {
namespace {

namespace fs = std::filesystem;

class PosixFilesTest : public ::testing::Test {
 protected:
  PosixFilesTest() {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "merrow-files-XXXXXX").string();
    folder = mkdtemp(pattern.data());
  }
  ~PosixFilesTest() override { fs::remove_all(folder); }

  void Write(const std::string& relative, const std::string& content) {
    const fs::path path = folder / fs::path(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  std::string Read(const std::string& relative) {
    std::ifstream in(folder / fs::path(relative), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The folder written the Windows way.
  std::string Ansi(const std::string& rest) { return folder.string() + "\\" + rest; }

  std::unique_ptr<Files> files = MakeSystemFiles();
  fs::path folder;
};

TEST_F(PosixFilesTest, ProgramFolderHoldsTheProgram) {
  const std::string programFolder = files->ProgramFolder();
  ASSERT_FALSE(programFolder.empty());
  EXPECT_EQ(programFolder.front(), '/');
  EXPECT_NE(programFolder.back(), '/');
  EXPECT_TRUE(files->Exists(programFolder + "\\files_test"));
}

TEST_F(PosixFilesTest, FindsAnsiNamesThroughBackslashesWithoutRegardToCase) {
  // The literal is split because a hex escape swallows every hex digit after it, and the "e" that
  // follows would be one.
  Write(
      "Flights/Stra\xC3\x9F"
      "e \xC3\x84.csv",
      "a;b\r\nc;d\n");
  // DF and E4 are the ANSI bytes of the letters stored as C3 9F and C3 84. The second differs in
  // case too, so the match needs both conversion and case folding beyond ASCII.
  const std::string ansiPath = Ansi(
      "FLIGHTS\\stra\xDF"
      "e \xE4.CSV");
  ASSERT_TRUE(files->Exists(ansiPath));
  TextFile file = files->OpenForReading(ansiPath);
  // The first line ends in CR LF and the second in LF alone; neither ending may show up in the
  // text.
  EXPECT_EQ(file.ReadLine(), "a;b");
  EXPECT_EQ(file.ReadLine(), "c;d");
  EXPECT_TRUE(file.AtEnd());
}

TEST_F(PosixFilesTest, PrefersTheExactName) {
  Write("a.txt", "lower");
  Write("A.txt", "upper");
  EXPECT_EQ(files->OpenForReading(Ansi("a.txt")).ReadLine(), "lower");
  EXPECT_EQ(files->OpenForReading(Ansi("A.txt")).ReadLine(), "upper");
  // Both files match when case is ignored. Expecting A.txt pins the choice, so it must not depend
  // on the order in which the folder is listed.
  EXPECT_EQ(posix::ResolveAnsiPath(Ansi("A.TXT")), (folder / "A.txt").string());
}

TEST_F(PosixFilesTest, ExistsOnlyForFiles) {
  Write("sub/x.ini", "");
  EXPECT_TRUE(files->Exists(Ansi("SUB\\X.INI")));
  EXPECT_FALSE(files->Exists(Ansi("sub")));
  EXPECT_FALSE(files->Exists(Ansi("sub\\y.ini")));
  EXPECT_FALSE(files->Exists(Ansi("none\\x.ini")));
}

TEST_F(PosixFilesTest, OpeningFailuresNameTheFileAndTheReason) {
  const std::string missing = Ansi("MerrowZevFT.ini");
  try {
    files->OpenForReading(missing);
    FAIL() << "opened a missing file";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), missing);
    EXPECT_EQ(std::string(error.what()),
              "Cannot open \"" + missing + "\": No such file or directory");
  }
  Write("folder/x", "");
  try {
    files->OpenForReading(Ansi("folder"));
    FAIL() << "opened a folder";
  } catch (const FileError& error) {
    EXPECT_EQ(error.reason(), "It is a folder.");
  }
  // Root reads files whatever their permission bits say, so this case only holds for other users.
  if (geteuid() != 0) {
    Write("locked.ini", "x");
    fs::permissions(folder / "locked.ini", fs::perms::none);
    try {
      files->OpenForReading(Ansi("locked.ini"));
      FAIL() << "opened an unreadable file";
    } catch (const FileError& error) {
      EXPECT_EQ(error.reason(), "Permission denied");
    }
  }
}

TEST_F(PosixFilesTest, AppendLineCreatesAndAppendsWithCrLf) {
  EXPECT_TRUE(files->AppendLine(Ansi("MerrowZevFT.log"), "first"));
  EXPECT_TRUE(files->AppendLine(Ansi("MERROWZEVFT.LOG"), ""));
  EXPECT_TRUE(files->AppendLine(Ansi("merrowzevft.log"), "\xE4"));
  // The empty line leaves a bare CR LF, and E4 stays one byte: names are converted, content is
  // not.
  EXPECT_EQ(Read("MerrowZevFT.log"), "first\r\n\r\n\xE4\r\n");
  EXPECT_FALSE(fs::exists(folder / "MERROWZEVFT.LOG"));
  EXPECT_FALSE(files->AppendLine(Ansi("missing\\x.log"), "lost"));
}

TEST_F(PosixFilesTest, WriteWholeFileReplacesTheFileItFindsWithoutRegardToCase) {
  Write("Panel.PNG", "an older and longer picture");
  const std::vector<std::uint8_t> bytes = {'n', 'e', 'w'};
  files->WriteWholeFile(Ansi("PANEL.png"), bytes);
  // The old content is longer, so a write without truncation would leave its tail behind.
  EXPECT_EQ(Read("Panel.PNG"), "new");
  EXPECT_FALSE(fs::exists(folder / "PANEL.png"));
  EXPECT_THROW(files->WriteWholeFile(Ansi("sub\\\xC4.png"), bytes), FileError);
  EXPECT_FALSE(fs::exists(folder / "sub")) << "a missing folder is not made";
  Write("sub/x", "");
  files->WriteWholeFile(Ansi("SUB\\\xC4.png"), bytes);
  // A file that is new gets a UTF-8 name: C4 becomes C3 84, inside the existing folder "sub".
  EXPECT_EQ(Read("sub/\xC3\x84.png"), "new");
}

}  // namespace
}  // namespace merrow::platform
