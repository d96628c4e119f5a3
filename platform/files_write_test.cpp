// Whole files written through the system's files seam: natively the POSIX stand-in, under
// Wine the Win32 file API.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace merrow::platform {
namespace {

namespace fs = std::filesystem;

class FilesWriteTest : public testing::Test {
 protected:
  // The folder is made anew for each test under a random name, so no file from an earlier test can
  // make a check pass.
  FilesWriteTest()
      : folder_(fs::temp_directory_path() /
                ("merrow-files-write-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(folder_);
  }
  ~FilesWriteTest() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The folder written the Windows way, with an ASCII name so both builds read it alike.
  std::string Ansi(const std::string& name) const { return folder_.string() + "\\" + name; }
  // Reads in binary mode, so that line ends and a 0x1A byte are compared as they lie on the disk.
  std::string Read(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::unique_ptr<Files> files_ = MakeSystemFiles();
  fs::path folder_;
};

TEST_F(FilesWriteTest, CreatesAndReplacesTheWholeFile) {
  // Holds bytes that text handling would spoil: a NUL, a CR LF pair and 0x1A.
  const std::vector<std::uint8_t> first = {'P', 'N', 'G', 0, 0xFF, '\r', '\n', 0x1A};
  files_->WriteWholeFile(Ansi("panel.png"), first);
  EXPECT_EQ(Read("panel.png"), std::string(first.begin(), first.end()));

  // Two bytes over the former eight: a write that did not cut the file first would leave six old
  // bytes behind.
  const std::vector<std::uint8_t> shorter = {'x', '\n'};
  files_->WriteWholeFile(Ansi("panel.png"), shorter);
  EXPECT_EQ(Read("panel.png"), "x\n") << "nothing of the longer file is left";

  // Writing no bytes still counts as a write: the file stays and its length becomes 0.
  files_->WriteWholeFile(Ansi("panel.png"), {});
  EXPECT_TRUE(fs::exists(folder_ / "panel.png"));
  EXPECT_EQ(fs::file_size(folder_ / "panel.png"), 0u);
}

TEST_F(FilesWriteTest, AFileThatCannotBeCreatedIsAFileError) {
  fs::create_directories(folder_ / "sub");
  // Two ways to fail: the parent folder does not exist, or the path itself is a folder.
  for (const std::string name : {"missing\\panel.png", "sub"}) {
    try {
      files_->WriteWholeFile(Ansi(name), std::vector<std::uint8_t>{1, 2, 3});
      ADD_FAILURE() << "wrote " << name;
    } catch (const FileError& error) {
      EXPECT_EQ(error.action(), "Cannot create") << name;
      // The error carries the path as the caller gave it, with its "\".
      EXPECT_EQ(error.path(), Ansi(name));
      EXPECT_FALSE(error.reason().empty()) << name;
    }
  }
  // The failed write must not have made the missing parent folder on the way.
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// A device or a pipe opens for writing as a file would, but a pipe nobody reads waits for a
// reader and a device takes the bytes somewhere else.
TEST_F(FilesWriteTest, RefusesWhatIsNotARegularFile) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
#ifdef _WIN32
  const std::vector<std::string> paths = {"NUL", Ansi("NUL.png")};
#else
  ASSERT_EQ(mkfifo((folder_ / "pipe.png").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", folder_ / "null.png");
  const std::vector<std::string> paths = {Ansi("pipe.png"), Ansi("null.png"), "/dev/null"};
#endif
  for (const std::string& path : paths) {
    try {
      files_->WriteWholeFile(path, bytes);
      ADD_FAILURE() << "wrote " << path;
    } catch (const FileError& error) {
      EXPECT_EQ(error.action(), "Cannot create") << path;
      EXPECT_EQ(error.reason(), "It is not a regular file.") << path;
    }
  }
}

}  // namespace
}  // namespace merrow::platform
