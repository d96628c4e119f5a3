#pragma once
// 16-bit little-endian PCM read back by tests: the samples of raw bytes, or of a WAVE file
// (fsim's tapes, the companion's tape, the sign files).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/little_endian.h"
#include "formats/wave_reader.h"

namespace merrow::test_support {

// The samples of the bytes; an odd last byte is left out.
inline std::vector<std::int16_t> Pcm16Samples(std::string_view bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = formats::LoadS16(data + 2 * i);
  return samples;
}

// The samples of a 16-bit PCM WAVE file. A file that cannot be read, is of another format or
// holds fewer samples than its header says fails the test, naming the fault, and gives none.
inline std::vector<std::int16_t> WaveSamples(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::ostringstream read;
  read << file.rdbuf();
  const std::string bytes = read.str();
  formats::WaveFileHeader header;
  try {
    header = formats::ReadWaveHeader(formats::BytesOf(bytes));
  } catch (const formats::WaveFormatError& error) {
    ADD_FAILURE() << path << ": " << error.what();
    return {};
  }
  if (!header.IsPcm() || header.format.bitsPerSample != 16) {
    ADD_FAILURE() << path << " is not 16-bit PCM";
    return {};
  }
  if (!header.DataFits(bytes.size())) {
    ADD_FAILURE() << path << " holds fewer than the " << header.dataBytes
                  << " bytes of samples its header says";
    return {};
  }
  return Pcm16Samples(std::string_view(bytes).substr(header.dataOffsetBytes, header.dataBytes));
}

}  // namespace merrow::test_support
