#include "gauges/fuel/sound/wave_image.h"

#include <cstring>

#include "formats/little_endian.h"

namespace merrow::tankwise {
namespace {

constexpr std::uint64_t kRiffHeaderBytes = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;

bool HasId(std::span<const std::uint8_t> image, std::uint64_t at, const char (&id)[5]) {
  return std::memcmp(image.data() + at, id, 4) == 0;
}

}  // namespace

bool ParseWaveImage(std::span<const std::uint8_t> image, const std::uint8_t** format,
                    const std::uint8_t** data, std::uint32_t* dataBytes) {
  if (format != nullptr) *format = nullptr;
  if (data != nullptr) *data = nullptr;
  if (dataBytes != nullptr) *dataBytes = 0;

  if (image.size() < kRiffHeaderBytes || !HasId(image, 0, "RIFF") || !HasId(image, 8, "WAVE")) {
    return false;
  }
  // Both ends bound every chunk: the one the RIFF header claims and the one the image has.
  const std::uint64_t riffEnd = 8 + std::uint64_t{formats::LoadU32(image.data() + 4)};
  const std::uint64_t imageEnd = image.size();

  const bool wantsFormat = format != nullptr;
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

  std::uint64_t cursor = kRiffHeaderBytes;
  while (cursor < riffEnd) {
    const std::uint64_t bodyAt = cursor + kChunkHeaderBytes;
    if (bodyAt > riffEnd || bodyAt > imageEnd) return false;
    const std::uint64_t bodyBytes = formats::LoadU32(image.data() + cursor + 4);
    if (bodyAt + bodyBytes > riffEnd || bodyAt + bodyBytes > imageEnd) return false;
    const std::uint8_t* body = image.data() + bodyAt;

    if (wantsFormat && foundFormat == nullptr && HasId(image, cursor, "fmt ")) {
      if (bodyBytes < kMinFormatChunkBytes) return false;
      foundFormat = body;
      if (!wantsData || foundData != nullptr) return succeed();
    } else if (wantsData && foundData == nullptr && HasId(image, cursor, "data")) {
      foundData = body;
      foundDataBytes = static_cast<std::uint32_t>(bodyBytes);
      if (!wantsFormat || foundFormat != nullptr) return succeed();
    }
    cursor = bodyAt + bodyBytes + (bodyBytes & 1);
  }
  return false;
}

}  // namespace merrow::tankwise
