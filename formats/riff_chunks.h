#pragma once
// The chunks of a RIFF WAVE image walked in place: a span in, results as codes, nothing
// allocated and nothing thrown, so that the gauges read their sounds with the same walk as
// the WAVE header reader of the tools and the stand-ins.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace merrow::formats {

inline constexpr std::size_t kRiffHeaderBytes = 12;
inline constexpr std::size_t kRiffChunkHeaderBytes = 8;

enum class RiffWaveHeader {
  kWave,      // "RIFF", a size, "WAVE"
  kTooShort,  // fewer bytes than the 12 of the RIFF header
  kNotRiff,   // not a RIFF file
  kNotWave,   // a RIFF file of another form
};

RiffWaveHeader CheckRiffWaveHeader(std::span<const std::uint8_t> bytes) noexcept;

// The bytes of an image that starts with a RIFF header, up to the end that header gives: the
// whole image when that end lies beyond it.
std::span<const std::uint8_t> WithinRiffSize(std::span<const std::uint8_t> image) noexcept;

struct RiffChunk {
  std::array<char, 4> id{};
  std::size_t bodyAt = 0;              // where the body starts in the bytes walked
  std::uint32_t bodyBytes = 0;         // as the chunk's header gives it
  std::span<const std::uint8_t> body;  // the body, or the part of it the bytes hold

  bool Is(std::string_view name) const noexcept {
    return name.size() == id.size() && name == std::string_view(id.data(), id.size());
  }
};

enum class RiffStep {
  kChunk,         // the next chunk, its body within the bytes
  kChunkPastEnd,  // the next chunk, its body running past the bytes; the walk ends after it
  kEnd,           // no chunk header left within the bytes
};

// Walks the chunks that follow the RIFF header, front to back; a chunk of odd size is followed
// by a pad byte. The bytes start at the image's first byte and may end anywhere: at the end
// of the image, of its RIFF size (WithinRiffSize) or of what has been read of a file.
class RiffChunkWalk {
 public:
  explicit RiffChunkWalk(std::span<const std::uint8_t> bytes) noexcept : bytes_(bytes) {}

  // Sets chunk unless the step is kEnd.
  RiffStep Next(RiffChunk& chunk) noexcept;

 private:
  std::span<const std::uint8_t> bytes_;
  // 64 bits on every build: a chunk's 32-bit size cannot wrap the position around.
  std::uint64_t at_ = kRiffHeaderBytes;
  bool ended_ = false;
};

}  // namespace merrow::formats
