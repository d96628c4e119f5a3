#pragma once
// WAVE files put together chunk by chunk, malformed ones too, for the tests of their readers.

#include <cstdint>
#include <string>

#include "formats/little_endian.h"

namespace merrow::test_support {

inline std::string LittleEndianBytes(std::uint32_t value, std::size_t sizeBytes) {
  std::string bytes;
  formats::AppendLittleEndian(bytes, value, sizeBytes);
  return bytes;
}

// A 16-byte "fmt " chunk; the byte rate and block alignment follow from channels and bits.
inline std::string FormatChunk(std::uint32_t formatTag, std::uint32_t channels,
                               std::uint32_t rateHz, std::uint32_t bits) {
  const std::uint32_t align = channels * bits / 8;
  return "fmt " + LittleEndianBytes(16, 4) + LittleEndianBytes(formatTag, 2) +
         LittleEndianBytes(channels, 2) + LittleEndianBytes(rateHz, 4) +
         LittleEndianBytes(rateHz * align, 4) + LittleEndianBytes(align, 2) +
         LittleEndianBytes(bits, 2);
}

// A chunk of the body's size, padded to an even length.
inline std::string Chunk(const std::string& id, const std::string& body) {
  std::string chunk = id + LittleEndianBytes(static_cast<std::uint32_t>(body.size()), 4) + body;
  if (body.size() % 2 == 1) chunk.push_back('\0');
  return chunk;
}

inline std::string RiffWave(const std::string& chunks) {
  return "RIFF" + LittleEndianBytes(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" +
         chunks;
}

}  // namespace merrow::test_support
