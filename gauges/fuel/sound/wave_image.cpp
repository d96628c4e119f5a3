/*
 * Walks the chunks of a RIFF WAVE image once, from the start, and hands back pointers to the first
 * format record and the first data body without copying either. Findings wait in locals until all
 * that was asked for is there, so a failure at any point leaves the outputs cleared.
 */
#include "gauges/fuel/sound/wave_image.h"

#include "formats/riff_chunks.h"

namespace merrow::tankwise {

bool ParseWaveImage(std::span<const std::uint8_t> image, const std::uint8_t** format,
                    const std::uint8_t** data, std::uint32_t* dataBytes) {
  if (format != nullptr) *format = nullptr;
  if (data != nullptr) *data = nullptr;
  if (dataBytes != nullptr) *dataBytes = 0;

  if (formats::CheckRiffWaveHeader(image) != formats::RiffWaveHeader::kWave) return false;

  const bool wantsFormat = format != nullptr;
  // Asking for the size alone also counts as wanting the data chunk.
  const bool wantsData = data != nullptr || dataBytes != nullptr;
  const std::uint8_t* foundFormat = nullptr;
  const std::uint8_t* foundData = nullptr;
  std::uint32_t foundDataBytes = 0;
  // The outputs are written only once every requested part is found.
  const auto succeed = [&] {
    if (format != nullptr) *format = foundFormat;
    if (data != nullptr) *data = foundData;
    if (dataBytes != nullptr) *dataBytes = foundDataBytes;
    return true;
  };

  // Both ends bound every chunk: the one the RIFF header claims and the one the image has.
  formats::RiffChunkWalk walk(formats::WithinRiffSize(image));
  formats::RiffChunk chunk;
  while (walk.Next(chunk) == formats::RiffStep::kChunk) {
    if (wantsFormat && foundFormat == nullptr && chunk.Is("fmt ")) {
      if (chunk.bodyBytes < kMinFormatChunkBytes) return false;
      foundFormat = chunk.body.data();
      if (!wantsData || foundData != nullptr) return succeed();
    } else if (wantsData && foundData == nullptr && chunk.Is("data")) {
      foundData = chunk.body.data();
      foundDataBytes = chunk.bodyBytes;
      if (!wantsFormat || foundFormat != nullptr) return succeed();
    }
  }
  // Also reached when all three outputs are null, since success is tested only after a wanted
  // chunk is found.
  return false;
}

}  // namespace merrow::tankwise
