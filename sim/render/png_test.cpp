/*
 * Checks PNG encoding, writing and reading against each other by round trips through a temporary
 * folder, and checks against a fake file system that writing goes through the Files interface.
 * Gradient supplies the pictures and ExpectSamePixels compares them.
 */
#include "sim/render/png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_files.h"
#include "tests/support/temp_folder.h"

namespace merrow::sim::render {
namespace {

// Pixel (200, 100) becomes {200, 100, 172, 55}. Past x = 255 the casts wrap, so column 256 has red
// 0 and alpha 255 again.
Canvas Gradient(int width, int height) {
  Canvas canvas(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      canvas.Set(x, y,
                 {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                  static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x)});
    }
  }
  return canvas;
}

// The size assertions return from this helper only; the calling test goes on.
void ExpectSamePixels(const Canvas& a, const Canvas& b) {
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  EXPECT_TRUE(a.pixels() == b.pixels());
}

class PngTest : public testing::Test {
 protected:
  std::string File(const char* name) const { return folder.File(name); }
  test_support::TempFolder folder{"merrow-png"};
  std::unique_ptr<platform::Files> files = platform::MakeSystemFiles();
};

TEST_F(PngTest, EncodesWhatReadsBackToTheSamePixels) {
  // Every channel varies across the picture, and its rows are longer than the panels'.
  const Canvas canvas = Gradient(300, 120);
  const std::vector<std::uint8_t> bytes = EncodePng(canvas);
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before it is read.
  std::ofstream(File("picture.png"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  ExpectSamePixels(ReadPngFile(File("picture.png")), canvas);
}

TEST_F(PngTest, WritesAFileThatReadsBackToTheSamePixels) {
  const Canvas canvas = Gradient(65, 65);
  WritePngFile(*files, File("panel.png"), canvas);
  ExpectSamePixels(ReadPngFile(File("panel.png")), canvas);
}

TEST_F(PngTest, WritesThroughTheFilesSeam) {
  platform::FakeFiles fakeFiles;
  const Canvas canvas = Gradient(3, 2);
  // The literal is split because a hex escape takes every hex digit that follows, and the 'e'
  // would join \xDF.
  WritePngFile(fakeFiles,
               "C:\\Panels\\Stra\xDF"
               "e.png",
               canvas);
  // Looking the file up in another letter case shows that the fake ignores case in ASCII letters,
  // while byte 0xDF stays as it is.
  const std::optional<std::string> written = fakeFiles.Content(
      "c:\\panels\\STRA\xDF"
      "E.PNG");
  ASSERT_TRUE(written.has_value());
  EXPECT_TRUE(std::vector<std::uint8_t>(written->begin(), written->end()) == EncodePng(canvas));

  fakeFiles.FailWrite("C:\\Panels\\locked.png", "Access is denied.");
  try {
    WritePngFile(fakeFiles, "C:\\Panels\\locked.png", canvas);
    FAIL() << "wrote a file that cannot be created";
  } catch (const PngError& error) {
    EXPECT_EQ(std::string(error.what()), "cannot create C:\\Panels\\locked.png: Access is denied.");
  }
  EXPECT_FALSE(fakeFiles.Exists("C:\\Panels\\locked.png"));
}

TEST_F(PngTest, AFileThatCannotBeMadeIsAnError) {
  // The folder "missing" was never created, so the file cannot be opened for writing.
  EXPECT_THROW(WritePngFile(*files, File("missing/panel.png"), Gradient(2, 2)), PngError);
  EXPECT_THROW(EncodePng(Canvas(0, 0)), PngError);
  EXPECT_THROW(ReadPngFile(File("none.png")), PngError);
}

}  // namespace
}  // namespace merrow::sim::render
