#include "platform/posix/pcm_wave_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "platform/little_endian.h"

namespace merrow::platform::posix {
namespace {

namespace fs = std::filesystem;

std::string Le(std::uint32_t value, std::size_t bytes) {
  std::string out;
  AppendLittleEndian(out, value, bytes);
  return out;
}

std::string Format(std::uint32_t tag, std::uint32_t channels, std::uint32_t rateHz,
                   std::uint32_t bits) {
  const std::uint32_t align = channels * bits / 8;
  return "fmt " + Le(16, 4) + Le(tag, 2) + Le(channels, 2) + Le(rateHz, 4) + Le(rateHz * align, 4) +
         Le(align, 2) + Le(bits, 2);
}

std::string Chunk(const std::string& id, const std::string& body) {
  std::string chunk = id + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
  if (body.size() % 2 == 1) chunk.push_back('\0');
  return chunk;
}

std::string Riff(const std::string& chunks) {
  return "RIFF" + Le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

TEST(PcmWaveFile, ReadsOnly16BitMono22050HzPcm) {
  const std::string samples("\x01\x02\x03\x04", 4);
  const std::string ours = Format(1, 1, 22050, 16);
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::string> samples;
  };
  const Case cases[] = {
      {"our own header", PcmWaveHeader(4) + samples, samples},
      {"other chunks around, one of odd size",
       Riff(Chunk("LIST", "abc") + ours + Chunk("fact", "1234") + Chunk("data", samples)), samples},
      {"an odd byte at the end of the data", Riff(ours + Chunk("data", samples + "\x05")), samples},
      {"no samples", Riff(ours + Chunk("data", "")), std::string()},
      {"stereo", Riff(Format(1, 2, 22050, 16) + Chunk("data", samples)), std::nullopt},
      {"8-bit", Riff(Format(1, 1, 22050, 8) + Chunk("data", samples)), std::nullopt},
      {"44100 Hz", Riff(Format(1, 1, 44100, 16) + Chunk("data", samples)), std::nullopt},
      {"not PCM", Riff(Format(3, 1, 22050, 16) + Chunk("data", samples)), std::nullopt},
      {"data before the format", Riff(Chunk("data", samples) + ours), std::nullopt},
      {"no data chunk", Riff(ours), std::nullopt},
      {"data chunk longer than the file", PcmWaveHeader(400) + samples, std::nullopt},
      {"not a RIFF file", "ID3 something else entirely", std::nullopt},
      {"empty", "", std::nullopt},
  };
  const fs::path path = fs::path(testing::TempDir()) /
                        ("pcm-wave-" + std::to_string(std::random_device{}()) + ".wav");
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(ReadPcmWaveSamples(path.string()), c.samples) << c.what;
  }
  fs::remove(path);
  EXPECT_EQ(ReadPcmWaveSamples(path.string()), std::nullopt) << "a missing file";
}

}  // namespace
}  // namespace merrow::platform::posix
