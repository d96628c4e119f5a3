#include "sim/cockpit/tape_follower.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/little_endian.h"
#include "platform/wave_format.h"

namespace merrow::sim::cockpit {
namespace {

constexpr std::uint32_t kMinRateHz = 8000;
constexpr std::uint32_t kMaxRateHz = 96000;

struct TapeHeader {
  std::uint32_t sampleRateHz = 0;
  std::uint32_t dataBytes = 0;
};

bool ReadHeader(std::ifstream& file, TapeHeader& header) {
  std::uint8_t bytes[platform::kWaveHeaderBytes];
  if (!file.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
  if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVEfmt ", 8) != 0 ||
      platform::LoadU32(bytes + 16) != 16 || std::memcmp(bytes + 36, "data", 4) != 0) {
    return false;
  }
  const std::uint16_t formatTag = platform::LoadU16(bytes + 20);
  const std::uint16_t channels = platform::LoadU16(bytes + 22);
  const std::uint16_t bits = platform::LoadU16(bytes + 34);
  header.sampleRateHz = platform::LoadU32(bytes + 24);
  header.dataBytes = platform::LoadU32(bytes + 40) & ~1u;
  return formatTag == platform::kWavePcmFormatTag && channels == 1 && bits == 16 &&
         header.sampleRateHz >= kMinRateHz && header.sampleRateHz <= kMaxRateHz;
}

}  // namespace

TapeFollower::TapeFollower(std::string path) : path_(std::move(path)) {
  Take();
}

std::vector<std::int16_t> TapeFollower::Take() {
  std::vector<std::int16_t> samples;
  std::ifstream file(path_, std::ios::binary);
  const bool firstLook = !looked_;
  looked_ = true;
  if (!file) return samples;
  TapeHeader header;
  if (!ReadHeader(file, header)) return samples;
  file.seekg(0, std::ios::end);
  const std::streamoff fileBytes = file.tellg();
  // The header is rewritten after the samples: until then the file holds more than it says.
  if (fileBytes < 0 ||
      static_cast<std::uint64_t>(fileBytes) < platform::kWaveHeaderBytes + header.dataBytes) {
    return samples;
  }
  sampleRateHz_ = header.sampleRateHz;
  if (firstLook || header.dataBytes < readBytes_) {
    readBytes_ = header.dataBytes;
    return samples;
  }
  const std::uint32_t newBytes = std::min(header.dataBytes - readBytes_, 2 * kMaxTakeFrames);
  if (newBytes == 0) return samples;
  std::vector<std::uint8_t> bytes(newBytes);
  file.seekg(static_cast<std::streamoff>(platform::kWaveHeaderBytes + readBytes_));
  if (!file.read(reinterpret_cast<char*>(bytes.data()), newBytes)) return samples;
  readBytes_ += newBytes;
  samples.resize(newBytes / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = platform::LoadS16(&bytes[2 * i]);
  return samples;
}

}  // namespace merrow::sim::cockpit
