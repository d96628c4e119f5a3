#pragma once
// The parts of a RIFF WAVE image a sound buffer is made from: the wave format record (the body
// of the "fmt " chunk, used in place) and the sample data (the body of the "data" chunk).

#include <cstdint>
#include <span>

namespace merrow::tankwise {

// A format record shorter than this lacks the block alignment and cannot be played.
inline constexpr std::uint32_t kMinFormatChunkBytes = 14;

// Finds the requested parts of the image; each output may be null when the caller does not
// want it. Every requested output is cleared first. The chunks are walked from the start, in
// any order, skipping the ones not wanted (odd sizes are followed by one pad byte). It fails
// on an image that is not RIFF WAVE, on a "fmt " chunk below kMinFormatChunkBytes, when a
// chunk header or body would run past the image or past the end its RIFF header gives, and
// when the chunks end before every requested part is found; the outputs are then left cleared.
// The outputs point into the image.
bool ParseWaveImage(std::span<const std::uint8_t> image, const std::uint8_t** format,
                    const std::uint8_t** data, std::uint32_t* dataBytes);

}  // namespace merrow::tankwise
