#pragma once
// 16-bit little-endian PCM read back by tests: the samples of raw bytes, or of a WAVE file
// written with the plain 44-byte header (fsim's tapes, the companion's tape, the sign files).

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/little_endian.h"

namespace merrow::test_support {

inline constexpr std::size_t kPlainWaveHeaderBytes = 44;

// The samples of the bytes; an odd last byte is left out.
inline std::vector<std::int16_t> Pcm16Samples(std::string_view bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = platform::LoadS16(data + 2 * i);
  return samples;
}

// The samples after the file's header; none when the file is not longer than the header.
inline std::vector<std::int16_t> PlainWaveSamples(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream read;
  read << file.rdbuf();
  const std::string bytes = read.str();
  if (bytes.size() <= kPlainWaveHeaderBytes) return {};
  return Pcm16Samples(std::string_view(bytes).substr(kPlainWaveHeaderBytes));
}

}  // namespace merrow::test_support
