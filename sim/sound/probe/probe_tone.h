#pragma once
// The tone the sound probe module plays: 0.1 s of 16-bit mono samples at 22050 Hz, a square
// wave that grows louder, so that where it lands on the tape shows to the sample.

#include <cstddef>
#include <cstdint>

namespace merrow::sim::sound {

inline constexpr std::size_t kProbeToneFrames = 2205;
inline constexpr std::uint32_t kProbeToneRateHz = 22050;

constexpr std::int16_t ProbeToneSample(std::size_t frame) {
  const auto level = static_cast<std::int16_t>(2000 + frame);
  return (frame / 25) % 2 == 0 ? level : static_cast<std::int16_t>(-level);
}

}  // namespace merrow::sim::sound
