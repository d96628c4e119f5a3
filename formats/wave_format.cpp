/*
 * Builds the 44-byte header of a PCM WAVE file front to back in a string, without the samples.
 */
#include "formats/wave_format.h"

#include "formats/little_endian.h"

namespace merrow::formats {
namespace {

constexpr std::uint32_t kFormatChunkBytes = 16;

}  // namespace

std::string WaveHeader(const PcmFormat& format, std::uint32_t dataBytes) {
  std::string header;
  header.reserve(kWaveHeaderBytes);
  header += "RIFF";
  // The RIFF size leaves out its own 8 leading bytes: 100 bytes of samples give 136.
  AppendU32(header, static_cast<std::uint32_t>(kWaveHeaderBytes - 8) + dataBytes);
  header += "WAVEfmt ";
  AppendU32(header, kFormatChunkBytes);
  AppendU16(header, kWavePcmFormatTag);
  AppendU16(header, format.channels);
  AppendU32(header, format.sampleRateHz);
  // Bytes per second: 22050 Hz in 16-bit mono gives 44100.
  AppendU32(header, format.sampleRateHz * format.BlockAlignBytes());
  AppendU16(header, format.BlockAlignBytes());
  AppendU16(header, format.bitsPerSample);
  header += "data";
  AppendU32(header, dataBytes);
  return header;
}

}  // namespace merrow::formats
