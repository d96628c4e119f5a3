#pragma once
// A complete RIFF WAVE file as the gauge carries its sounds: a "fmt " chunk of 16 or 18 bytes,
// a "fact" chunk with the number of sample frames, a "LIST" chunk of type "INFO" naming the
// sound, and the "data" chunk.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/wave_format.h"

namespace merrow::alertgen {

struct WaveFileParts {
  formats::PcmFormat format;
  // 16: the plain PCM record; 18: the record with its extra-size field (0).
  std::uint32_t formatChunkBytes = 16;
  std::string_view title;  // the INFO name ("INAM")
  std::vector<std::uint8_t> samples;
};

// Throws std::invalid_argument for a format chunk size other than 16 or 18, and for samples
// that are not whole frames of the format.
std::string WaveFileBytes(const WaveFileParts& parts);

// One chunk: its id, its size, the body and, after an odd body, one pad byte.
void AppendChunk(std::string& out, std::string_view id, std::string_view body);

}  // namespace merrow::alertgen
