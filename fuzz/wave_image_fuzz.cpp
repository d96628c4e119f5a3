// ParseWaveImage over arbitrary bytes, asked for the parts the first byte chooses. Every part
// it finds must lie inside the image; when it fails, every requested part is cleared.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gauges/fuel/sound/wave_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using merrow::tankwise::kMinFormatChunkBytes;
  if (size == 0) return 0;
  const std::uint8_t wanted = data[0];
  const std::span<const std::uint8_t> image(data + 1, size - 1);
  const std::uint8_t* const begin = image.data();
  const std::uint8_t* const end = begin + image.size();

  const std::uint8_t* format = begin;
  const std::uint8_t* samples = begin;
  std::uint32_t dataBytes = 1;
  const bool found = merrow::tankwise::ParseWaveImage(image, (wanted & 1) != 0 ? &format : nullptr,
                                                      (wanted & 2) != 0 ? &samples : nullptr,
                                                      (wanted & 4) != 0 ? &dataBytes : nullptr);
  if (!found) {
    if (((wanted & 1) != 0 && format != nullptr) || ((wanted & 2) != 0 && samples != nullptr) ||
        ((wanted & 4) != 0 && dataBytes != 0)) {
      std::abort();
    }
    return 0;
  }
  if ((wanted & 1) != 0 && (format < begin || format > end ||
                            static_cast<std::size_t>(end - format) < kMinFormatChunkBytes)) {
    std::abort();
  }
  if ((wanted & 2) != 0 && (samples < begin || samples > end)) std::abort();
  if ((wanted & 6) == 6 && dataBytes > static_cast<std::size_t>(end - samples)) std::abort();
  return 0;
}
