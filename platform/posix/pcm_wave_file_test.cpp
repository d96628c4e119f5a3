/*
 * Checks which WAV files the reader accepts and what it returns for them. A table pairs file
 * contents with the expected result; each case is written to the same temporary path, read back
 * and compared, and the path is finally read once more after removal.
 */
#include "platform/posix/pcm_wave_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "tests/support/wave_chunks.h"

namespace merrow::platform::posix {
namespace {

namespace fs = std::filesystem;
using test_support::Chunk;
using test_support::FormatChunk;
using test_support::RiffWave;

TEST(PcmWaveFile, ReadsOnly16BitMono22050HzPcm) {
  const std::string samples("\x01\x02\x03\x04", 4);
  // The arguments are format tag, channels, sample rate and bits per sample; the refused formats
  // below change one of them at a time.
  const std::string ours = FormatChunk(1, 1, 22050, 16);
  struct Case {
    const char* what;
    std::string bytes;
    // An empty string and nullopt are different results: a valid file without samples gives the
    // first, a refused file the second.
    std::optional<std::string> samples;
  };
  const Case cases[] = {
      {"our own header", PcmWaveHeader(4) + samples, samples},
      {"other chunks around, one of odd size",
       RiffWave(Chunk("LIST", "abc") + ours + Chunk("fact", "1234") + Chunk("data", samples)),
       samples},
      {"an odd byte at the end of the data", RiffWave(ours + Chunk("data", samples + "\x05")),
       samples},
      {"no samples", RiffWave(ours + Chunk("data", "")), std::string()},
      {"stereo", RiffWave(FormatChunk(1, 2, 22050, 16) + Chunk("data", samples)), std::nullopt},
      {"8-bit", RiffWave(FormatChunk(1, 1, 22050, 8) + Chunk("data", samples)), std::nullopt},
      {"44100 Hz", RiffWave(FormatChunk(1, 1, 44100, 16) + Chunk("data", samples)), std::nullopt},
      {"not PCM", RiffWave(FormatChunk(3, 1, 22050, 16) + Chunk("data", samples)), std::nullopt},
      {"data before the format", RiffWave(Chunk("data", samples) + ours), std::nullopt},
      {"no data chunk", RiffWave(ours), std::nullopt},
      {"data chunk longer than the file", PcmWaveHeader(400) + samples, std::nullopt},
      {"not a RIFF file", "ID3 something else entirely", std::nullopt},
      {"empty", "", std::nullopt},
  };
  // The random number keeps test runs that share the temporary folder from writing to the same
  // file.
  const fs::path path = fs::path(testing::TempDir()) /
                        ("pcm-wave-" + std::to_string(std::random_device{}()) + ".wav");
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the read; trunc keeps a shorter case from leaving the tail of a longer one.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(ReadPcmWaveSamples(path.string()), c.samples) << c.what;
  }
  fs::remove(path);
  EXPECT_EQ(ReadPcmWaveSamples(path.string()), std::nullopt) << "a missing file";
}

}  // namespace
}  // namespace merrow::platform::posix
