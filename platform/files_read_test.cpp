// Text files read through the system's files seam: natively the POSIX stand-in, under Wine
// the Win32 file API.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace merrow::platform {
namespace {

namespace fs = std::filesystem;

class FilesReadTest : public testing::Test {
 protected:
  // The random number in the folder's name keeps test runs at the same time out of each other's
  // files.
  FilesReadTest()
      : folder_(fs::temp_directory_path() /
                ("merrow-files-read-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(folder_);
  }
  ~FilesReadTest() override {
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    fs::remove_all(folder_, ignored);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return (folder_ / name).string();
  }

  // Gives the reason of the FileError, or "(opened)" when there was none, so a wrongly opened path
  // shows up in the failed comparison.
  std::string OpeningFailure(const std::string& path) {
    try {
      files_->OpenForReading(path);
    } catch (const FileError& error) {
      return error.reason();
    }
    return "(opened)";
  }

  fs::path folder_;
  std::unique_ptr<Files> files_ = MakeSystemFiles();
};

TEST_F(FilesReadTest, TakesLinesUpToTheLimitAndNamesTheFirstLongerOne) {
  const std::size_t most = TextFile::kMostLineBytes;
  const std::string full(most, 'a');
  const std::string path = Write(
      "long.ini", "x\r\n" + full + "\r\n" + full + "\n" + full + "\r" + full + "b\r\nafter\r\n");
  TextFile file = files_->OpenForReading(path);
  std::vector<std::size_t> sizes;
  for (int line = 0; line < 4; ++line) sizes.push_back(file.ReadLine().size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1, most, most, most}));
  try {
    file.ReadLine();
    FAIL() << "read a line longer than the limit";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.action(), "Cannot read");
    EXPECT_EQ(error.reason(), "Line 5 is longer than 65536 bytes.");
  }
}

// A device or a pipe opens as a file would but gives bytes without end or waits for a writer.
TEST_F(FilesReadTest, RefusesWhatIsNotARegularFile) {
#ifdef _WIN32
  EXPECT_EQ(OpeningFailure("NUL"), "It is not a regular file.");
  // The device name must be refused inside an ordinary folder and with an extension too.
  EXPECT_EQ(OpeningFailure((folder_ / "NUL.ini").string()), "It is not a regular file.");
#else
  // The link has a harmless name in a real folder, so the refusal has to come from what it points
  // to.
  fs::create_symlink("/dev/zero", folder_ / "zero.ini");
  EXPECT_EQ(OpeningFailure((folder_ / "zero.ini").string()), "It is not a regular file.");
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
  // here.
  ASSERT_EQ(mkfifo((folder_ / "pipe.ini").c_str(), 0600), 0);
  EXPECT_EQ(OpeningFailure((folder_ / "pipe.ini").string()), "It is not a regular file.");
#endif
  // A regular file in the same folder still opens, so the refusals above are not due to the
  // folder.
  const std::string file = Write("plain.ini", "line\r\n");
  EXPECT_EQ(files_->OpenForReading(file).ReadLine(), "line");
}

}  // namespace
}  // namespace merrow::platform
