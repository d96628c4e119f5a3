#include "formats/wave_reader.h"

#include <cstring>
#include <string>

#include "formats/little_endian.h"

namespace merrow::formats {
namespace {

constexpr std::uint64_t kRiffHeaderBytes = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;
constexpr std::uint32_t kFormatChunkBytes = 16;

bool HasId(std::span<const std::uint8_t> bytes, std::uint64_t at, const char (&id)[5]) {
  return std::memcmp(bytes.data() + at, id, 4) == 0;
}

// The first 16 bytes of a "fmt " chunk: format tag, channels, rate, byte rate, block
// alignment, bits per sample.
void ReadFormatChunk(const std::uint8_t* body, WaveFileHeader& header) {
  header.formatTag = formats::LoadU16(body);
  header.format = {.channels = formats::LoadU16(body + 2),
                   .sampleRateHz = formats::LoadU32(body + 4),
                   .bitsPerSample = formats::LoadU16(body + 14)};
  header.blockAlignBytes = formats::LoadU16(body + 12);
}

}  // namespace

bool WaveFileHeader::IsPcm() const {
  return formatTag == kWavePcmFormatTag && format.channels > 0 && format.bitsPerSample > 0 &&
         blockAlignBytes == format.BlockAlignBytes();
}

bool WaveFileHeader::DataFits(std::uint64_t fileBytes) const {
  return fileBytes >= dataOffsetBytes && fileBytes - dataOffsetBytes >= dataBytes;
}

WaveFileHeader ReadWaveHeader(std::span<const std::uint8_t> head) {
  if (head.size() < kRiffHeaderBytes) {
    throw WaveFormatError("the file ends within its RIFF header");
  }
  if (!HasId(head, 0, "RIFF")) throw WaveFormatError("not a RIFF file");
  if (!HasId(head, 8, "WAVE")) throw WaveFormatError("a RIFF file, but not of WAVE");

  WaveFileHeader header;
  bool formatFound = false;
  // 64-bit positions: a chunk's 32-bit size cannot wrap them around.
  std::uint64_t at = kRiffHeaderBytes;
  while (head.size() - at >= kChunkHeaderBytes) {
    const std::uint64_t bodyAt = at + kChunkHeaderBytes;
    const std::uint32_t bodyBytes = formats::LoadU32(head.data() + at + 4);
    if (HasId(head, at, "data")) {
      if (!formatFound) throw WaveFormatError("the data chunk comes before the fmt chunk");
      header.dataOffsetBytes = static_cast<std::size_t>(bodyAt);
      header.dataBytes = bodyBytes;
      return header;
    }
    if (bodyBytes > head.size() - bodyAt) {
      throw WaveFormatError("a chunk of " + std::to_string(bodyBytes) + " bytes runs past the end");
    }
    if (HasId(head, at, "fmt ")) {
      if (formatFound) throw WaveFormatError("a second fmt chunk");
      if (bodyBytes < kFormatChunkBytes) {
        throw WaveFormatError("the fmt chunk holds " + std::to_string(bodyBytes) +
                              " bytes, fewer than 16");
      }
      ReadFormatChunk(head.data() + bodyAt, header);
      formatFound = true;
    }
    // A chunk of odd size is followed by a pad byte.
    at = bodyAt + bodyBytes + (bodyBytes & 1u);
    if (at > head.size()) break;
  }
  throw WaveFormatError(formatFound ? "the file ends before its data chunk"
                                    : "the file ends before its fmt chunk");
}

}  // namespace merrow::formats
