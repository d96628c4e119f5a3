/*
 * Tests the three gauge sounds from raw samples up to files on disk. The sample tests turn the
 * synth's bytes into values from -1 to 1 and measure tones or peaks over chosen stretches. The
 * layout test splits each finished WAVE file into chunks with a strict reader and compares them
 * with a table of literal sizes. Another test writes the files to a temporary folder and compares
 * them byte for byte with the committed ones, so a change to the synth or the writer needs the
 * committed files regenerated.
 */
#include "tools/alertgen/alert_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/little_endian.h"
#include "tests/support/named_case.h"
#include "tests/support/temp_folder.h"
#include "tools/alertgen/alert_synth.h"
#include "tools/alertgen/riff_wave.h"

namespace merrow::alertgen {
namespace {

namespace fs = std::filesystem;
using test_support::PrintTo;

// Binary mode keeps Windows from translating line ends inside the samples. file_size throws for a
// missing file, so the caller checks that the committed file exists first.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

TEST(AlertFiles, RegeneratedFilesEqualTheCommittedOnes) {
  const test_support::TempFolder temp("alertgen");
  WriteAlertFiles(temp.path());
  const fs::path committed = MERROW_TANKWISE_RESOURCES;
  for (const char* name : {"3000.wav", "3001.wav", "3002.wav"}) {
    ASSERT_TRUE(fs::exists(committed / name)) << name;
    // Comparing inside EXPECT_TRUE keeps the raw bytes out of the failure message.
    EXPECT_TRUE(ReadFile(temp.path() / name) == ReadFile(committed / name))
        << name << " differs from the committed file";
  }
}

// The body leaves out the 8 header bytes and the pad byte, so its size is the one the chunk header
// states.
struct Chunk {
  std::string id;
  std::string body;
};

// The chunks of a RIFF WAVE file, read strictly: every size true, pads in place, nothing after.
std::vector<Chunk> ChunksOf(const std::string& file) {
  const auto bytes = formats::BytesOf(file);
  std::uint32_t riffBytes = 0;
  // The order matters: the size checks come before substr(8, 4), which would throw out_of_range on
  // a file shorter than 8 bytes. The RIFF size leaves out its own 8 header bytes.
  if (file.substr(0, 4) != "RIFF" || !formats::ReadU32(bytes, 4, riffBytes) ||
      riffBytes + 8 != file.size() || file.substr(8, 4) != "WAVE") {
    throw std::runtime_error("not a RIFF WAVE file of its true size");
  }
  std::vector<Chunk> chunks;
  std::size_t at = 12;
  while (at < file.size()) {
    std::uint32_t size = 0;
    if (!formats::ReadU32(bytes, at + 4, size) || at + 8 + size > file.size()) {
      throw std::runtime_error("a chunk runs past the file");
    }
    chunks.push_back({file.substr(at, 4), file.substr(at + 8, size)});
    // Chunks start at even offsets: a 13-byte body moves on by 8 + 13 + 1 = 22 bytes, the pad not
    // being counted in the size.
    at += 8 + size + size % 2;
  }
  // An odd last chunk without its pad passes the check in the loop but leaves the position one
  // past the end.
  if (at != file.size()) throw std::runtime_error("the last pad byte is missing");
  return chunks;
}

// Lengths are literals, not the synth's constants, so a sound that changes length fails until its
// row is changed too.
struct LayoutCase {
  const char* name;
  std::uint16_t resourceId;
  std::uint16_t channels;
  std::uint16_t bitsPerSample;
  std::size_t formatChunkBytes;
  std::uint32_t dataBytes;
  const char* title;
};

class AlertFileLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AlertFileLayoutTest, CarriesFormatFactListAndData) {
  const LayoutCase& c = GetParam();
  // Stays empty when no sound has the row's id; ChunksOf then throws and the test fails.
  std::string file;
  for (const AlertFile& alert : AlertFiles()) {
    if (alert.resourceId == c.resourceId) file = alert.bytes;
  }
  const std::vector<Chunk> chunks = ChunksOf(file);
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].id, "fmt ");
  EXPECT_EQ(chunks[1].id, "fact");
  EXPECT_EQ(chunks[2].id, "LIST");
  EXPECT_EQ(chunks[3].id, "data");

  const auto format = formats::BytesOf(chunks[0].body);
  // Must stop the test on a mismatch, since the loads below read at fixed offsets without a length
  // check.
  ASSERT_EQ(format.size(), c.formatChunkBytes);
  const auto frameBytes = static_cast<std::uint16_t>(c.channels * c.bitsPerSample / 8);
  EXPECT_EQ(formats::LoadU16(format.data()), 1);
  EXPECT_EQ(formats::LoadU16(format.data() + 2), c.channels);
  EXPECT_EQ(formats::LoadU32(format.data() + 4), 22050u);
  EXPECT_EQ(formats::LoadU32(format.data() + 8), 22050u * frameBytes);
  EXPECT_EQ(formats::LoadU16(format.data() + 12), frameBytes);
  EXPECT_EQ(formats::LoadU16(format.data() + 14), c.bitsPerSample);
  // Only the 18-byte form has this field; in the 16-byte form the read would run past the chunk.
  if (c.formatChunkBytes == 18) {
    EXPECT_EQ(formats::LoadU16(format.data() + 16), 0) << "no extra bytes";
  }

  EXPECT_EQ(chunks[3].body.size(), c.dataBytes);
  ASSERT_EQ(chunks[1].body.size(), 4u);
  // The fact chunk counts frames, not bytes: the alarm's 63948 bytes at 2 bytes per frame are
  // 31974.
  EXPECT_EQ(formats::LoadU32(formats::BytesOf(chunks[1].body).data()), c.dataBytes / frameBytes);
  // The name's size includes the terminating zero but not the pad: "Button click" gives 13, and a
  // second zero makes the list even.
  const std::string name = std::string(c.title) + '\0';
  std::string list = "INFOINAM";
  formats::AppendU32(list, static_cast<std::uint32_t>(name.size()));
  list += name;
  if (name.size() % 2 == 1) list += '\0';
  EXPECT_EQ(chunks[2].body, list);
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, AlertFileLayoutTest,
    ::testing::Values(LayoutCase{"alarm", 3000, 2, 8, 18, 63948, "Low fuel alarm"},
                      LayoutCase{"click", 3001, 2, 8, 18, 628, "Button click"},
                      LayoutCase{"transfer stopped", 3002, 1, 16, 16, 70552, "Transfer stopped"}),
    test_support::CaseName());

// The left channel of 8-bit stereo samples, from -1 to 1.
std::vector<double> LeftOf8BitStereo(const std::vector<std::uint8_t>& samples) {
  std::vector<double> left;
  // 8-bit WAVE samples are unsigned with rest at 128: 0 becomes -1, 128 becomes 0 and 255 about
  // 0.99. Steps of two skip the right channel.
  for (std::size_t i = 0; i < samples.size(); i += 2) left.push_back((samples[i] - 128) / 128.0);
  return left;
}

std::vector<double> Of16BitMono(const std::vector<std::uint8_t>& samples) {
  std::vector<double> values;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    values.push_back(formats::LoadS16(samples.data() + i) / 32768.0);
  }
  return values;
}

// The strength of one frequency over a stretch of the sound (a single DFT bin).
double ToneLevel(const std::vector<double>& values, std::size_t from, std::size_t to, double hz) {
  double re = 0.0;
  double im = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    const double angle = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / kSampleRateHz;
    re += values[i] * std::cos(angle);
    im += values[i] * std::sin(angle);
  }
  // Using both sine and cosine makes the result independent of phase. A steady sine of amplitude A
  // gives about A / 2, so a level of 0.2 means an amplitude near 0.4.
  return std::hypot(re, im) / static_cast<double>(to - from);
}

TEST(AlertSynth, AlarmTakesTurnsBetweenItsTwoTones) {
  const std::vector<double> left = LeftOf8BitStereo(AlarmSamples());
  ASSERT_EQ(left.size(), kAlarmFrames);
  for (std::size_t turn = 0; turn * kAlarmToneFrames + kAlarmToneFrames <= kAlarmFrames; ++turn) {
    // Leaves out 200 frames at both ends of the turn, so the change from one tone to the other
    // stays out of the measurement.
    const std::size_t from = turn * kAlarmToneFrames + 200;
    const std::size_t to = from + kAlarmToneFrames - 400;
    const double high = ToneLevel(left, from, to, kAlarmHighHz);
    const double low = ToneLevel(left, from, to, kAlarmLowHz);
    if (turn % 2 == 0) {
      EXPECT_GT(high, 0.2) << "turn " << turn;
      EXPECT_LT(low, 0.05) << "turn " << turn;
    } else {
      EXPECT_GT(low, 0.2) << "turn " << turn;
      EXPECT_LT(high, 0.05) << "turn " << turn;
    }
  }
  const std::vector<std::uint8_t> samples = AlarmSamples();
  EXPECT_EQ(samples.front(), 128);
  EXPECT_EQ(samples.back(), 128);
}

TEST(AlertSynth, ClickStrikesAtOnceAndDiesOut) {
  const std::vector<std::uint8_t> samples = ClickSamples();
  ASSERT_EQ(samples.size(), kClickFrames * 2);
  const std::vector<double> left = LeftOf8BitStereo(samples);
  const auto peakIn = [&](std::size_t from, std::size_t to) {
    double peak = 0.0;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(left[i]));
    return peak;
  };
  EXPECT_GT(peakIn(0, 44), 0.5) << "the strike, within 2 ms";
  EXPECT_LT(peakIn(120, kClickReleaseFrame), 0.05) << "quiet before the latch";
  EXPECT_GT(peakIn(kClickReleaseFrame, kClickReleaseFrame + 30), 0.2) << "the latch";
  // Exactly zero, so every left sample here must be 128; one step off would already give 1/128.
  EXPECT_EQ(peakIn(kClickFrames - 20, kClickFrames), 0.0) << "at rest at the end";
}

TEST(AlertSynth, ChimeFallsThroughItsThreeNotes) {
  const std::vector<double> values = Of16BitMono(ChimeSamples());
  ASSERT_EQ(values.size(), kChimeFrames);
  for (std::size_t note = 0; note < std::size(kChimeNotesHz); ++note) {
    const std::size_t from = note * kChimeNoteFrames + 100;
    const std::size_t to = from + 4000;
    // Each note is compared with the other two over the same stretch, so the check doesn't depend
    // on how loud the note is.
    const double own = ToneLevel(values, from, to, kChimeNotesHz[note]);
    for (std::size_t other = 0; other < std::size(kChimeNotesHz); ++other) {
      if (other != note) {
        EXPECT_GT(own, 2.0 * ToneLevel(values, from, to, kChimeNotesHz[other]))
            << "note " << note << " against " << other;
      }
    }
  }
  EXPECT_EQ(values.front(), 0.0);
  EXPECT_EQ(values.back(), 0.0);
}

// Each refused call differs from the accepted last one in a single field: a 14-byte format chunk,
// or three sample bytes that don't fill whole 2-byte frames.
TEST(RiffWave, RefusesWhatNoWaveFileHolds) {
  const formats::PcmFormat stereo8{.channels = 2, .sampleRateHz = 22050, .bitsPerSample = 8};
  EXPECT_THROW(
      WaveFileBytes({.format = stereo8, .formatChunkBytes = 14, .title = "x", .samples = {0, 0}}),
      std::invalid_argument);
  EXPECT_THROW(WaveFileBytes(
                   {.format = stereo8, .formatChunkBytes = 16, .title = "x", .samples = {0, 0, 0}}),
               std::invalid_argument);
  EXPECT_NO_THROW(
      WaveFileBytes({.format = stereo8, .formatChunkBytes = 16, .title = "x", .samples = {0, 0}}));
}

}  // namespace
}  // namespace merrow::alertgen
