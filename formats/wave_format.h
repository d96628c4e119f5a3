#pragma once
// The header of a PCM WAVE file as the sound players and the Morse generator write it: the
// RIFF header, a 16-byte "fmt " chunk and the header of the "data" chunk that follows it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace merrow::formats {

inline constexpr std::size_t kWaveHeaderBytes = 44;
inline constexpr std::uint16_t kWavePcmFormatTag = 1;

struct PcmFormat {
  std::uint16_t channels = 0;
  std::uint32_t sampleRateHz = 0;
  std::uint16_t bitsPerSample = 0;

  constexpr std::uint16_t BlockAlignBytes() const {
    return static_cast<std::uint16_t>(channels * ((bitsPerSample + 7) / 8));
  }
  friend constexpr bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

// The kWaveHeaderBytes in front of dataBytes of samples of that format.
std::string WaveHeader(const PcmFormat& format, std::uint32_t dataBytes);

}  // namespace merrow::formats
