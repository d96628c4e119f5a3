/*
 * Reads a WAV file whole, has its header parsed and cuts out the samples, and makes headers for
 * files of the same kind. An unreadable file, a malformed header and a different format all end
 * alike, in nullopt.
 */
#include "platform/posix/pcm_wave_file.h"

#include <fstream>

#include "formats/little_endian.h"
#include "formats/wave_reader.h"

namespace merrow::platform::posix {
namespace {

// Larger files are no Morse signs; refusing them keeps a wrong name from filling memory.
constexpr std::uintmax_t kLargestFileBytes = 64u * 1024u * 1024u;

std::optional<std::string> ReadWholeFile(const std::string& path) {
  // Opened at its end, so that tellg gives the size before any memory is taken for it.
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
  formats::WaveFileHeader header;
  try {
    header = formats::ReadWaveHeader(formats::BytesOf(*file));
  } catch (const formats::WaveFormatError&) {
    return std::nullopt;
  }
  if (!header.IsPcm() || header.format != kPcmWaveFormat || !header.DataFits(file->size())) {
    return std::nullopt;
  }
  // A trailing part of a sample is dropped: with 2 bytes a sample, 5 data bytes give 4.
  return file->substr(header.dataOffsetBytes,
                      header.dataBytes - header.dataBytes % kPcmWaveBytesPerSample);
}

std::string PcmWaveHeader(std::uint32_t dataBytes) {
  return formats::WaveHeader(kPcmWaveFormat, dataBytes);
}

}  // namespace merrow::platform::posix
