/*
 * Reads the format and the place of the samples from the start of a WAVE file, throwing
 * WaveFormatError when the header cannot be used. The chunk walk finds the chunks, and reading
 * stops at the data chunk, which must come after the fmt chunk. Whether the format is PCM and
 * whether the samples fit the file are separate questions, put to the returned header.
 */
#include "formats/wave_reader.h"

#include <string>

#include "formats/little_endian.h"
#include "formats/riff_chunks.h"

namespace merrow::formats {
namespace {

constexpr std::uint32_t kFormatChunkBytes = 16;

// The first 16 bytes of a "fmt " chunk: format tag, channels, rate, byte rate, block
// alignment, bits per sample.
void ReadFormatChunk(const std::uint8_t* body, WaveFileHeader& header) {
  header.formatTag = LoadU16(body);
  header.format = {.channels = LoadU16(body + 2),
                   .sampleRateHz = LoadU32(body + 4),
                   .bitsPerSample = LoadU16(body + 14)};
  header.blockAlignBytes = LoadU16(body + 12);
}

}  // namespace

bool WaveFileHeader::IsPcm() const {
  // The stored block alignment must match the computed one: two channels of 16 bits need 4.
  return formatTag == kWavePcmFormatTag && format.channels > 0 && format.bitsPerSample > 0 &&
         blockAlignBytes == format.BlockAlignBytes();
}

bool WaveFileHeader::DataFits(std::uint64_t fileBytes) const {
  // The offset is compared first, so the subtraction cannot wrap below zero.
  return fileBytes >= dataOffsetBytes && fileBytes - dataOffsetBytes >= dataBytes;
}

WaveFileHeader ReadWaveHeader(std::span<const std::uint8_t> head) {
  switch (CheckRiffWaveHeader(head)) {
    case RiffWaveHeader::kTooShort:
      throw WaveFormatError("the file ends within its RIFF header");
    case RiffWaveHeader::kNotRiff:
      throw WaveFormatError("not a RIFF file");
    case RiffWaveHeader::kNotWave:
      throw WaveFormatError("a RIFF file, but not of WAVE");
    case RiffWaveHeader::kWave:
      break;
  }

  WaveFileHeader header;
  bool formatFound = false;
  RiffChunkWalk walk(head);
  RiffChunk chunk;
  for (RiffStep step = walk.Next(chunk); step != RiffStep::kEnd; step = walk.Next(chunk)) {
    // The samples are the caller's: head may end anywhere within them.
    if (chunk.Is("data")) {
      if (!formatFound) throw WaveFormatError("the data chunk comes before the fmt chunk");
      header.dataOffsetBytes = chunk.bodyAt;
      header.dataBytes = chunk.bodyBytes;
      return header;
    }
    // Tested after the data chunk, which may run past head; another chunk cut short is an error.
    if (step == RiffStep::kChunkPastEnd) {
      throw WaveFormatError("a chunk of " + std::to_string(chunk.bodyBytes) +
                            " bytes runs past the end");
    }
    if (chunk.Is("fmt ")) {
      if (formatFound) throw WaveFormatError("a second fmt chunk");
      // A longer fmt chunk is accepted, and its bytes after the 16th are ignored.
      if (chunk.bodyBytes < kFormatChunkBytes) {
        throw WaveFormatError("the fmt chunk holds " + std::to_string(chunk.bodyBytes) +
                              " bytes, fewer than 16");
      }
      // The body holds at least 16 bytes here, as both a cut and a short chunk have thrown.
      ReadFormatChunk(chunk.body.data(), header);
      formatFound = true;
    }
  }
  throw WaveFormatError(formatFound ? "the file ends before its data chunk"
                                    : "the file ends before its fmt chunk");
}

}  // namespace merrow::formats
