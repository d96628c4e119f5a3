/*
 * Checks the RIFF header, limits an image to its stated size and steps through its chunks.
 * Positions are added up in 64 bits and compared with the bytes at hand before anything is read.
 */
#include "formats/riff_chunks.h"

#include <algorithm>
#include <cstring>

#include "formats/little_endian.h"

namespace merrow::formats {
namespace {

// Reads four bytes unchecked: the caller must have tested the length. The id's closing NUL is not
// compared.
bool HasId(std::span<const std::uint8_t> bytes, std::size_t at, const char (&id)[5]) {
  return std::memcmp(bytes.data() + at, id, 4) == 0;
}

}  // namespace

RiffWaveHeader CheckRiffWaveHeader(std::span<const std::uint8_t> bytes) noexcept {
  if (bytes.size() < kRiffHeaderBytes) return RiffWaveHeader::kTooShort;
  if (!HasId(bytes, 0, "RIFF")) return RiffWaveHeader::kNotRiff;
  if (!HasId(bytes, 8, "WAVE")) return RiffWaveHeader::kNotWave;
  return RiffWaveHeader::kWave;
}

std::span<const std::uint8_t> WithinRiffSize(std::span<const std::uint8_t> image) noexcept {
  std::uint32_t riffBytes = 0;
  if (!ReadU32(image, 4, riffBytes)) return image.first(0);
  // The stated size counts from byte 8. In 32 bits, 0xFFFFFFFF + 8 would wrap to 7.
  const std::uint64_t riffEnd = 8 + std::uint64_t{riffBytes};
  return image.first(static_cast<std::size_t>(std::min<std::uint64_t>(riffEnd, image.size())));
}

RiffStep RiffChunkWalk::Next(RiffChunk& chunk) noexcept {
  const std::uint64_t size = bytes_.size();
  // A missing pad byte can leave at_ one past the end, so that is tested before the subtraction.
  if (ended_ || at_ > size || size - at_ < kRiffChunkHeaderBytes) {
    ended_ = true;
    return RiffStep::kEnd;
  }
  const auto headerAt = static_cast<std::size_t>(at_);
  const std::uint64_t bodyAt = at_ + kRiffChunkHeaderBytes;
  std::memcpy(chunk.id.data(), bytes_.data() + headerAt, chunk.id.size());
  chunk.bodyAt = static_cast<std::size_t>(bodyAt);
  chunk.bodyBytes = LoadU32(bytes_.data() + headerAt + 4);
  const bool fits = chunk.bodyBytes <= size - bodyAt;
  chunk.body = bytes_.subspan(chunk.bodyAt,
                              static_cast<std::size_t>(fits ? chunk.bodyBytes : size - bodyAt));
  if (!fits) {
    ended_ = true;
    return RiffStep::kChunkPastEnd;
  }
  // A 3-byte body at 20 puts the next header at 24.
  at_ = bodyAt + chunk.bodyBytes + (chunk.bodyBytes & 1u);
  return RiffStep::kChunk;
}

}  // namespace merrow::formats
