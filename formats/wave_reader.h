#pragma once
// Reads the header of a WAVE file: the RIFF header, the "fmt " chunk and the header of the
// "data" chunk, with whatever other chunks lie before it. The samples are the caller's.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "formats/wave_format.h"

namespace merrow::formats {

class WaveFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WaveFileHeader {
  std::uint16_t formatTag = 0;
  PcmFormat format;
  std::uint16_t blockAlignBytes = 0;
  std::size_t dataOffsetBytes = 0;  // where the samples start in the file
  std::uint32_t dataBytes = 0;      // as the data chunk's header gives it

  // PCM with the block alignment its channels and bits make.
  bool IsPcm() const;
  // Whether a file of fileBytes holds all the samples the header announces.
  bool DataFits(std::uint64_t fileBytes) const;
};

// The header of the file whose first bytes are head. head may end anywhere after the data
// chunk's header. Throws WaveFormatError naming what is wrong: not a RIFF WAVE file, a chunk
// running past the end of head, a "fmt " chunk shorter than 16 bytes or found twice, no "fmt "
// chunk before the data chunk, or head ending before the data chunk.
WaveFileHeader ReadWaveHeader(std::span<const std::uint8_t> head);

}  // namespace merrow::formats
