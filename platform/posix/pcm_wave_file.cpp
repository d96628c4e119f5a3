#include "platform/posix/pcm_wave_file.h"

#include <fstream>
#include <string_view>

namespace merrow::platform::posix {
namespace {

// Larger files are no Morse signs; refusing them keeps a wrong name from filling memory.
constexpr std::uintmax_t kLargestFileBytes = 64u * 1024u * 1024u;

std::uint32_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

void AppendLittleEndian(std::string& bytes, std::uint32_t value, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
  }
}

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
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    return std::nullopt;
  }
  bool formatFits = false;
  std::size_t at = 12;
  while (bytes.size() - at >= 8) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t size = LittleEndian(bytes, at + 4, 4);
    at += 8;
    if (size > bytes.size() - at) return std::nullopt;
    if (id == "fmt ") {
      formatFits = size >= 16 && LittleEndian(bytes, at, 2) == 1 &&
                   LittleEndian(bytes, at + 2, 2) == 1 &&
                   LittleEndian(bytes, at + 4, 4) == kPcmWaveSampleRateHz &&
                   LittleEndian(bytes, at + 12, 2) == kPcmWaveBytesPerSample &&
                   LittleEndian(bytes, at + 14, 2) == 16;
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
  std::string header = "RIFF";
  AppendLittleEndian(header, 36 + dataBytes, 4);
  header += "WAVEfmt ";
  AppendLittleEndian(header, 16, 4);
  AppendLittleEndian(header, 1, 2);  // PCM
  AppendLittleEndian(header, 1, 2);  // mono
  AppendLittleEndian(header, kPcmWaveSampleRateHz, 4);
  AppendLittleEndian(header, kPcmWaveSampleRateHz * kPcmWaveBytesPerSample, 4);
  AppendLittleEndian(header, kPcmWaveBytesPerSample, 2);
  AppendLittleEndian(header, 16, 2);
  header += "data";
  AppendLittleEndian(header, dataBytes, 4);
  return header;
}

}  // namespace merrow::platform::posix
