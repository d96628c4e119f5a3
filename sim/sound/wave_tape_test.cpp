/*
 * Runs WaveTape on real files and compares the bytes on disk, mostly while the tape is still open,
 * since a reader may come at any moment. The failure tests check the full message and that no tape
 * stays open afterwards.
 */
#include "sim/sound/wave_tape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/little_endian.h"
#include "sim/sound/sound_mixer.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace merrow::sim::sound {
namespace {

// The caller makes sure that four bytes exist at this position; nothing is checked here.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  return formats::LoadU32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}

class WaveTapeTest : public testing::Test {
 protected:
  // Declared before the tape, so the tape is destroyed, and its file closed, before the folder
  // object goes.
  test_support::TempFolder folder{"wave-tape"};
  WaveTape tape{kTapeFormat};
};

TEST_F(WaveTapeTest, IsACompleteWaveFileAfterEveryAppend) {
  const std::string path = folder.File("panel.wav");
  tape.Open(path);
  EXPECT_EQ(tape.path(), path);
  EXPECT_EQ(test_support::ReadFileBytes(path), formats::WaveHeader(kTapeFormat, 0));

  tape.Append(std::vector<std::int16_t>{1, -2, 0x1234});
  std::string bytes = test_support::ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 44u + 6u);
  EXPECT_EQ(bytes.substr(0, 44), formats::WaveHeader(kTapeFormat, 6));
  // -2 is stored as FE FF, low byte first. The length 6 is given because the text holds a zero
  // byte, which would otherwise end it.
  EXPECT_EQ(bytes.substr(44), std::string("\x01\x00\xFE\xFF\x34\x12", 6));

  // One update cycle is 22050 / 18 = 1225 samples, or 2450 bytes.
  tape.Append(std::vector<std::int16_t>(kFramesPerCycle, 7));
  bytes = test_support::ReadFileBytes(path);
  EXPECT_EQ(U32At(bytes, 4), 36u + 6u + 2450u);  // RIFF size
  EXPECT_EQ(U32At(bytes, 24), 22050u);           // rate
  EXPECT_EQ(U32At(bytes, 40), 6u + 2450u);       // data size
  EXPECT_EQ(bytes.size(), 44u + 6u + 2450u);
  EXPECT_EQ(tape.dataBytes(), 2456u);
}

TEST_F(WaveTapeTest, OpeningAgainStartsAFreshTapeAndClosingKeepsTheFile) {
  const std::string first = folder.File("first.wav");
  const std::string second = folder.File("second.wav");
  tape.Open(first);
  tape.Append(std::vector<std::int16_t>{5, 5});
  tape.Open(second);  // the first one closed as it was
  tape.Append(std::vector<std::int16_t>{9});
  // 44 header bytes and two samples of 2 bytes; the sample appended to the second tape must not
  // show up here.
  EXPECT_EQ(test_support::ReadFileBytes(first).size(), 48u);
  tape.Open(first);
  // Opening the first file again drops its two samples at once, before anything is appended.
  EXPECT_EQ(test_support::ReadFileBytes(first), formats::WaveHeader(kTapeFormat, 0));

  tape.Close();
  EXPECT_FALSE(tape.isOpen());
  EXPECT_EQ(tape.path(), "");
  EXPECT_EQ(test_support::ReadFileBytes(second).size(), 46u);
  EXPECT_THROW(tape.Append(std::vector<std::int16_t>{1}), TapeError);
}

TEST_F(WaveTapeTest, AFileThatCannotBeMadeIsAClearError) {
  // The parent folder does not exist and opening does not create it, so the system's own reason
  // ends the message.
  const std::string path = folder.File("no folder/panel.wav");
  try {
    tape.Open(path);
    FAIL() << "opened " << path;
  } catch (const TapeError& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot create the tape " + path + ": No such file or directory");
  }
  EXPECT_FALSE(tape.isOpen());
  EXPECT_THROW(tape.Open(""), TapeError);
}

TEST_F(WaveTapeTest, AFileThatCannotBeWrittenIsAClearErrorAndClosesTheTape) {
  try {
    // This Linux device can be opened, but writes to it fail as on a full disk. The error
    // therefore comes from the header written inside Open, not from opening the file.
    tape.Open("/dev/full");
    FAIL() << "wrote to /dev/full";
  } catch (const TapeError& error) {
    EXPECT_EQ(std::string(error.what()), "cannot write the tape /dev/full: writing failed");
  }
  EXPECT_FALSE(tape.isOpen());
}

TEST(WaveTapeFormatTest, HoldsSixteenBitSamplesOnly) {
  // The constructor itself refuses the format, before any file is involved.
  EXPECT_THROW(WaveTape({.channels = 1, .sampleRateHz = 22050, .bitsPerSample = 8}),
               std::invalid_argument);
}

}  // namespace
}  // namespace merrow::sim::sound
