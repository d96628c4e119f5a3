#pragma once
// Morse signs as sound: international timing at 20 words per minute, a 700 Hz tone with
// raised-cosine ramps, 22050 Hz 16-bit mono PCM.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace merrow::morsegen {

inline constexpr std::uint32_t kSampleRateHz = 22050;
inline constexpr std::size_t kDotSamples = 1323;  // 60 ms
inline constexpr std::size_t kWordSpaceDots = 4;
inline constexpr std::size_t kCharacterGapDots = 3;

// The sign's elements, one dot of silence between them and the gap between characters at the
// end, so that signs played back to back form correct Morse. No elements: the word space,
// which after the gap ending the sign before makes the gap between words.
std::vector<std::int16_t> SignSamples(std::string_view elements);

// A complete WAV file (RIFF, "fmt " and "data" chunks) holding the samples.
std::string WavFileBytes(const std::vector<std::int16_t>& samples);

}  // namespace merrow::morsegen
