#pragma once
// The one kind of WAV file the POSIX sound player plays and writes: 16-bit PCM, mono,
// 22050 Hz.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "formats/wave_format.h"

namespace merrow::platform::posix {

inline constexpr formats::PcmFormat kPcmWaveFormat{
    .channels = 1, .sampleRateHz = 22050, .bitsPerSample = 16};
inline constexpr std::uint32_t kPcmWaveSampleRateHz = kPcmWaveFormat.sampleRateHz;
inline constexpr std::uint32_t kPcmWaveBytesPerSample = kPcmWaveFormat.BlockAlignBytes();
inline constexpr std::size_t kPcmWaveHeaderBytes = formats::kWaveHeaderBytes;

// The sample bytes of the file's data chunk, or nothing when the file cannot be read or is
// not of that kind.
std::optional<std::string> ReadPcmWaveSamples(const std::string& path);

// The 44-byte header of a file of that kind holding dataBytes of samples.
std::string PcmWaveHeader(std::uint32_t dataBytes);

}  // namespace merrow::platform::posix
