#pragma once
// WAVE images put together chunk by chunk for the tests of their readers and players: chunks
// with true or lying sizes, with or without their pad byte, format records of any length.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/little_endian.h"

namespace merrow::test_support {

inline std::string LittleEndianBytes(std::uint32_t value, std::size_t sizeBytes) {
  std::string bytes;
  formats::AppendLittleEndian(bytes, value, sizeBytes);
  return bytes;
}

// A chunk whose header gives declaredBytes as its size; an odd body gets its pad byte unless
// told otherwise.
inline std::string ChunkDeclaring(std::string_view id, std::string_view body,
                                  std::uint32_t declaredBytes, bool padded = true) {
  std::string chunk(id);
  chunk += LittleEndianBytes(declaredBytes, 4);
  chunk += body;
  if (padded && body.size() % 2 == 1) chunk.push_back('\0');
  return chunk;
}

inline std::string Chunk(std::string_view id, std::string_view body, bool padded = true) {
  return ChunkDeclaring(id, body, static_cast<std::uint32_t>(body.size()), padded);
}

// A format record: tag, channels, rate, byte rate, block alignment, bits per sample, then
// zeros (the extension's size); cut or padded to formatBytes. The byte rate and block
// alignment follow from channels and bits.
inline std::string FormatBody(std::uint32_t formatTag, std::uint32_t channels, std::uint32_t rateHz,
                              std::uint32_t bits, std::size_t formatBytes = 16) {
  const std::uint32_t align = channels * bits / 8;
  std::string body = LittleEndianBytes(formatTag, 2) + LittleEndianBytes(channels, 2) +
                     LittleEndianBytes(rateHz, 4) + LittleEndianBytes(rateHz * align, 4) +
                     LittleEndianBytes(align, 2) + LittleEndianBytes(bits, 2);
  body.resize(formatBytes, '\0');
  return body;
}

// A "fmt " chunk of formatBytes.
inline std::string FormatChunk(std::uint32_t formatTag, std::uint32_t channels,
                               std::uint32_t rateHz, std::uint32_t bits,
                               std::size_t formatBytes = 16) {
  return Chunk("fmt ", FormatBody(formatTag, channels, rateHz, bits, formatBytes));
}

// "RIFF", riffBytes as the size, "WAVE" and the chunks.
inline std::string RiffWaveDeclaring(std::string_view chunks, std::uint32_t riffBytes) {
  std::string image = "RIFF" + LittleEndianBytes(riffBytes, 4) + "WAVE";
  image += chunks;
  return image;
}

inline std::string RiffWave(std::string_view chunks) {
  return RiffWaveDeclaring(chunks, static_cast<std::uint32_t>(4 + chunks.size()));
}

// A playable PCM image at 22050 Hz as a sound editor writes one: an 18-byte format, "fact",
// "LIST" and the samples.
inline std::string PlayableWave(std::string_view samples, std::uint32_t channels = 2,
                                std::uint32_t bits = 8) {
  const std::size_t frameBytes = std::size_t{channels} * bits / 8;
  const std::string list = "INFO" + Chunk("INAM", std::string_view("Alert\0", 6));
  return RiffWave(
      FormatChunk(1, channels, 22050, bits, 18) +
      Chunk("fact", LittleEndianBytes(static_cast<std::uint32_t>(samples.size() / frameBytes), 4)) +
      Chunk("LIST", list) + Chunk("data", samples));
}

// The image as the bytes of a resource or a buffer, alone in its allocation, so that a read
// past its end is seen by the sanitizers.
inline std::vector<std::uint8_t> ToBytes(std::string_view image) {
  return std::vector<std::uint8_t>(image.begin(), image.end());
}

inline std::string TextOf(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace merrow::test_support
