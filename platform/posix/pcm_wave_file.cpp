#include "platform/posix/pcm_wave_file.h"

#include <fstream>
#include <span>
#include <string_view>

#include "platform/little_endian.h"

namespace merrow::platform::posix {
namespace {

// Larger files are no Morse signs; refusing them keeps a wrong name from filling memory.
constexpr std::uintmax_t kLargestFileBytes = 64u * 1024u * 1024u;

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return std::nullopt;
  const std::streamoff size = file.tellg();
  if (size < 0 || static_cast<std::uintmax_t>(size) > kLargestFileBytes) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.seekg(0);
  if (!file.read(bytes.data(), size)) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::string> ReadPcmWaveSamples(const std::string& path) {
  const std::optional<std::string> file = ReadWholeFile(path);
  if (!file) return std::nullopt;
  const std::string_view bytes = *file;
  const std::span<const std::uint8_t> values = BytesOf(bytes);
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    return std::nullopt;
  }
  bool formatFits = false;
  std::size_t at = 12;
  while (bytes.size() - at >= 8) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t size = LoadU32(values.data() + at + 4);
    at += 8;
    if (size > bytes.size() - at) return std::nullopt;
    if (id == "fmt ") {
      const std::uint8_t* format = values.data() + at;
      formatFits = size >= 16 && LoadU16(format) == kWavePcmFormatTag &&
                   LoadU16(format + 2) == kPcmWaveFormat.channels &&
                   LoadU32(format + 4) == kPcmWaveFormat.sampleRateHz &&
                   LoadU16(format + 12) == kPcmWaveFormat.BlockAlignBytes() &&
                   LoadU16(format + 14) == kPcmWaveFormat.bitsPerSample;
      if (!formatFits) return std::nullopt;
    } else if (id == "data") {
      if (!formatFits) return std::nullopt;
      return std::string(bytes.substr(at, size - size % kPcmWaveBytesPerSample));
    }
    at += size + size % 2;  // chunks of odd size are padded to an even one
    if (at > bytes.size()) return std::nullopt;
  }
  return std::nullopt;
}

std::string PcmWaveHeader(std::uint32_t dataBytes) {
  return WaveHeader(kPcmWaveFormat, dataBytes);
}

}  // namespace merrow::platform::posix
