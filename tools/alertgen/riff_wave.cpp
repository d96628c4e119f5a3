#include "tools/alertgen/riff_wave.h"

#include <stdexcept>

#include "formats/little_endian.h"

namespace merrow::alertgen {

void AppendChunk(std::string& out, std::string_view id, std::string_view body) {
  if (id.size() != 4) throw std::invalid_argument("a chunk id has four characters");
  out += id;
  formats::AppendU32(out, static_cast<std::uint32_t>(body.size()));
  out += body;
  if (body.size() % 2 == 1) out += '\0';
}

std::string WaveFileBytes(const WaveFileParts& parts) {
  const formats::PcmFormat& format = parts.format;
  if (parts.formatChunkBytes != 16 && parts.formatChunkBytes != 18) {
    throw std::invalid_argument("the fmt chunk holds 16 or 18 bytes");
  }
  const std::uint16_t frameBytes = format.BlockAlignBytes();
  if (frameBytes == 0 || parts.samples.size() % frameBytes != 0) {
    throw std::invalid_argument("the samples are not whole frames of their format");
  }

  std::string formatBody;
  formats::AppendU16(formatBody, formats::kWavePcmFormatTag);
  formats::AppendU16(formatBody, format.channels);
  formats::AppendU32(formatBody, format.sampleRateHz);
  formats::AppendU32(formatBody, format.sampleRateHz * frameBytes);
  formats::AppendU16(formatBody, frameBytes);
  formats::AppendU16(formatBody, format.bitsPerSample);
  if (parts.formatChunkBytes == 18) formats::AppendU16(formatBody, 0);

  std::string factBody;
  formats::AppendU32(factBody, static_cast<std::uint32_t>(parts.samples.size() / frameBytes));

  std::string name(parts.title);
  name += '\0';
  std::string listBody = "INFO";
  AppendChunk(listBody, "INAM", name);

  std::string chunks;
  AppendChunk(chunks, "fmt ", formatBody);
  AppendChunk(chunks, "fact", factBody);
  AppendChunk(chunks, "LIST", listBody);
  AppendChunk(
      chunks, "data",
      std::string_view(reinterpret_cast<const char*>(parts.samples.data()), parts.samples.size()));

  std::string file = "RIFF";
  formats::AppendU32(file, static_cast<std::uint32_t>(4 + chunks.size()));
  file += "WAVE";
  file += chunks;
  return file;
}

}  // namespace merrow::alertgen
