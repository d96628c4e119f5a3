// The WAVE header reader over arbitrary bytes. A header it accepts lies within the bytes it
// was given; a PCM one, written again as the players write it, reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "formats/wave_format.h"
#include "formats/wave_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace merrow::formats;
  WaveFileHeader header;
  try {
    header = ReadWaveHeader(std::span(data, size));
  } catch (const WaveFormatError&) {
    return 0;
  }
  if (header.dataOffsetBytes > size) std::abort();
  if (header.DataFits(size) != (header.dataOffsetBytes + std::uint64_t{header.dataBytes} <= size)) {
    std::abort();
  }
  if (!header.IsPcm()) return 0;

  const std::string written = WaveHeader(header.format, header.dataBytes);
  const WaveFileHeader again = ReadWaveHeader(
      std::span(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()));
  if (!(again.format == header.format) || again.dataBytes != header.dataBytes ||
      again.dataOffsetBytes != kWaveHeaderBytes || !again.IsPcm()) {
    std::abort();
  }
  return 0;
}
