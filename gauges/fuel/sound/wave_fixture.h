#pragma once
// Builders of WAVE images for the sound tests: chunks with true or lying sizes, images cut
// short, and PCM format records of any length.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "formats/little_endian.h"

namespace merrow::tankwise::testing_wave {

using Bytes = std::vector<std::uint8_t>;

inline void AppendId(Bytes& out, std::string_view id) {
  out.insert(out.end(), id.begin(), id.end());
}

inline Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// A chunk whose header gives declaredBytes as its size; an odd body gets its pad byte unless
// told otherwise.
inline Bytes ChunkDeclaring(std::string_view id, const Bytes& body, std::uint32_t declaredBytes,
                            bool padded = true) {
  Bytes chunk;
  AppendId(chunk, id);
  formats::AppendU32(chunk, declaredBytes);
  chunk.insert(chunk.end(), body.begin(), body.end());
  if (padded && body.size() % 2 == 1) chunk.push_back(0);
  return chunk;
}

inline Bytes Chunk(std::string_view id, const Bytes& body, bool padded = true) {
  return ChunkDeclaring(id, body, static_cast<std::uint32_t>(body.size()), padded);
}

// A PCM format record of chunkBytes (13 to 18): tag, channels, rate, byte rate, block align,
// bits per sample, extra size; cut or padded with zeros to the length.
inline Bytes FormatBody(std::uint16_t channels, std::uint32_t rateHz, std::uint16_t bits,
                        std::size_t chunkBytes = 16) {
  const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  Bytes body;
  formats::AppendU16(body, 1);
  formats::AppendU16(body, channels);
  formats::AppendU32(body, rateHz);
  formats::AppendU32(body, rateHz * blockAlign);
  formats::AppendU16(body, blockAlign);
  formats::AppendU16(body, bits);
  body.resize(chunkBytes, 0);
  return body;
}

inline Bytes FormatChunk(std::size_t chunkBytes = 16) {
  return Chunk("fmt ", FormatBody(2, 22050, 8, chunkBytes));
}

// "RIFF", the body size (the true one unless given), "WAVE" and the chunks.
inline Bytes WaveDeclaring(std::initializer_list<Bytes> chunks, std::int64_t riffBytes = -1) {
  Bytes image;
  AppendId(image, "RIFF");
  formats::AppendU32(image, 0);
  AppendId(image, "WAVE");
  for (const Bytes& chunk : chunks) image.insert(image.end(), chunk.begin(), chunk.end());
  const auto size = riffBytes >= 0 ? static_cast<std::uint32_t>(riffBytes)
                                   : static_cast<std::uint32_t>(image.size() - 8);
  formats::StoreU32(size, image.data() + 4);
  return image;
}

inline Bytes Wave(std::initializer_list<Bytes> chunks) {
  return WaveDeclaring(chunks);
}

inline Bytes CutTo(Bytes image, std::size_t sizeBytes) {
  image.resize(sizeBytes);
  return image;
}

// Sample bytes that tell sounds and positions apart.
inline Bytes Samples(std::size_t count, std::uint8_t seed) {
  Bytes samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::uint8_t>(seed + i * 7);
  return samples;
}

// A playable image: format, "fact", "LIST" and the samples.
inline Bytes PlayableWave(const Bytes& samples, std::uint16_t channels = 2,
                          std::uint16_t bits = 8) {
  Bytes list = Text("INFO");
  const Bytes name = Chunk("INAM", Text(std::string_view("Alert\0", 6)));
  list.insert(list.end(), name.begin(), name.end());
  Bytes fact;
  const std::size_t frameBytes = std::size_t{channels} * bits / 8;
  formats::AppendU32(fact, static_cast<std::uint32_t>(samples.size() / frameBytes));
  return Wave({Chunk("fmt ", FormatBody(channels, 22050, bits, 18)), Chunk("fact", fact),
               Chunk("LIST", list), Chunk("data", samples)});
}

}  // namespace merrow::tankwise::testing_wave
