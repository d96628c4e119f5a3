/*
 * Checks the follower against real files in a temporary folder, with the test playing the tape's
 * writer. Most tests make a follower, change the file and compare what the next Take gives. Since
 * the follower keeps its position between calls, the order of writes and Takes is part of each
 * test. The last test puts pipes, a device and a folder in the tape's place.
 */
#include "sim/cockpit/tape_follower.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "formats/wave_format.h"
#include "platform/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wave_chunks.h"

namespace merrow::sim::cockpit {
namespace {

constexpr formats::PcmFormat kMono16{.channels = 1, .sampleRateHz = 22050, .bitsPerSample = 16};

// Each sample goes low byte first, as WAVE wants it: -5 becomes fb ff.
std::string SampleBytes(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  for (const std::int16_t sample : samples) {
    bytes.push_back(static_cast<char>(sample & 0xff));
    bytes.push_back(static_cast<char>((sample >> 8) & 0xff));
  }
  return bytes;
}

// The tape as its writer leaves it after an append: the header names all its samples.
void WriteTape(const std::string& path, const std::vector<std::int16_t>& samples,
               const formats::PcmFormat& format = kMono16) {
  const std::string data = SampleBytes(samples);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << formats::WaveHeader(format, static_cast<std::uint32_t>(data.size())) << data;
}

TEST(TapeFollowerTest, GivesWhatIsAddedAfterTheFirstLook) {
  test_support::TempFolder folder;
  const std::string path = folder.File("MerrowZevFT.tape.wav");
  WriteTape(path, {1, 2, 3});
  TapeFollower follower(path);
  EXPECT_TRUE(follower.Take().empty());  // what was there when it was made is not news
  EXPECT_EQ(follower.sampleRateHz(), 22050u);
  // The file is written anew as a whole, but the follower goes by its position: 6 bytes were
  // behind it and the header now names 10, so the last 4 come out as two samples.
  WriteTape(path, {1, 2, 3, 4, -5});
  EXPECT_EQ(follower.Take(), (std::vector<std::int16_t>{4, -5}));
  EXPECT_TRUE(follower.Take().empty());

  // Samples written, header not yet: the header's count holds.
  std::ofstream(path, std::ios::binary | std::ios::app) << SampleBytes({6, 7});
  EXPECT_TRUE(follower.Take().empty());

  // Started afresh, then a new sign: followed from the new end, then the sign.
  WriteTape(path, {});
  // This Take is needed: it brings the position back to 0. Without it the next tape, 4 bytes
  // against the 10 already passed, would itself count as shrunk, and 8 and 9 would be skipped.
  EXPECT_TRUE(follower.Take().empty());
  WriteTape(path, {8, 9});
  EXPECT_EQ(follower.Take(), (std::vector<std::int16_t>{8, 9}));
}

TEST(TapeFollowerTest, ATapeThatAppearsLaterIsFollowedFromItsStart) {
  test_support::TempFolder folder;
  const std::string path = folder.File("tape.wav");
  // The tape does not exist yet, which is no error for the constructor.
  TapeFollower follower(path);
  EXPECT_TRUE(follower.Take().empty());
  WriteTape(path, {10, 11});
  EXPECT_EQ(follower.Take(), (std::vector<std::int16_t>{10, 11}));
}

TEST(TapeFollowerTest, TakesALongStretchInPartsAndIgnoresOtherFormats) {
  test_support::TempFolder folder;
  const std::string path = folder.File("tape.wav");
  TapeFollower follower(path);
  // Three frames over the limit: the first Take gives 22050, the second the remaining 3.
  WriteTape(path, std::vector<std::int16_t>(TapeFollower::kMaxTakeFrames + 3, 1));
  EXPECT_EQ(follower.Take().size(), TapeFollower::kMaxTakeFrames);
  EXPECT_EQ(follower.Take().size(), 3u);

  const std::string stereo = folder.File("stereo.wav");
  // Made before the file exists, so the empty result below comes from the two channels and not
  // from a first look that skips what it finds.
  TapeFollower stereoFollower(stereo);
  WriteTape(stereo, {1, 2, 3, 4}, {.channels = 2, .sampleRateHz = 22050, .bitsPerSample = 16});
  EXPECT_TRUE(stereoFollower.Take().empty());
  // Four bytes cannot hold a header; this must give nothing and not throw.
  std::ofstream(stereo, std::ios::binary | std::ios::trunc) << "RIFF";  // cut short
  EXPECT_TRUE(stereoFollower.Take().empty());
}

TEST(TapeFollowerTest, FindsTheSamplesBehindOtherChunks) {
  test_support::TempFolder folder;
  const std::string path = folder.File("tape.wav");
  TapeFollower follower(path);
  // The LIST chunk ahead of the format moves the samples further back, so a fixed header size
  // would miss them. The rate of 16000 shows that the format is read from behind it.
  const auto write = [&](const std::vector<std::int16_t>& samples) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << test_support::RiffWave(
        test_support::Chunk("LIST", "abc") + test_support::FormatChunk(1, 1, 16000, 16) +
        test_support::Chunk("data", SampleBytes(samples)));
  };
  write({1, 2});
  EXPECT_EQ(follower.Take(), (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(follower.sampleRateHz(), 16000u);
  write({1, 2, -3});
  EXPECT_EQ(follower.Take(), (std::vector<std::int16_t>{-3}));
}

// A pipe opened for reading waits for its writer; a device gives bytes without end.
TEST(TapeFollowerTest, WhatIsNotARegularFileIsRefusedAtTheStartAndToldOnceLater) {
  test_support::TempFolder folder;
  const std::string pipe = folder.File("pipe.wav");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A pipe, a device and a folder must each be refused by the constructor itself, without hanging
  // on the pipe, which has no writer.
  for (const std::string& path : {pipe, std::string("/dev/zero"), folder.path().string()}) {
    EXPECT_THROW(TapeFollower{path}, platform::FileError) << path;
  }

  const std::string path = folder.File("tape.wav");
  std::vector<std::string> told;
  // The callback refers to `told`, which is declared first and so outlives the follower.
  TapeFollower follower(path, [&told](const std::string& problem) { told.push_back(problem); });
  WriteTape(path, {1, 2});
  EXPECT_EQ(follower.Take(), (std::vector<std::int16_t>{1, 2}));
  std::filesystem::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_TRUE(follower.Take().empty());
  EXPECT_TRUE(follower.Take().empty());
  // Both Takes failed for the same reason, so it was passed on only once.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Cannot open \"" + path + "\": It is not a regular file.");

  // A tape again: followed on, and the next fault told anew.
  std::filesystem::remove(path);
  WriteTape(path, {1, 2, 3});
  // The position of 4 bytes survived the failed Takes: only the third sample is new.
  EXPECT_EQ(follower.Take(), (std::vector<std::int16_t>{3}));
  std::filesystem::remove(path);
  std::filesystem::create_symlink("/dev/zero", path);
  EXPECT_TRUE(follower.Take().empty());
  // The successful Take in between cleared the remembered reason, so this failure is told whatever
  // its text.
  EXPECT_EQ(told.size(), 2u);
}

}  // namespace
}  // namespace merrow::sim::cockpit
