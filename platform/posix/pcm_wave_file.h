#pragma once
// The one kind of WAV file the POSIX sound player plays and writes: 16-bit PCM, mono,
// 22050 Hz.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace merrow::platform::posix {

inline constexpr std::uint32_t kPcmWaveSampleRateHz = 22050;
inline constexpr std::uint32_t kPcmWaveBytesPerSample = 2;
inline constexpr std::size_t kPcmWaveHeaderBytes = 44;

// The sample bytes of the file's data chunk, or nothing when the file cannot be read or is
// not of that kind.
std::optional<std::string> ReadPcmWaveSamples(const std::string& path);

// The 44-byte header of a file of that kind holding dataBytes of samples.
std::string PcmWaveHeader(std::uint32_t dataBytes);

}  // namespace merrow::platform::posix
