/*
 * Copies samples into a locked sound buffer whose memory may come back as two parts, the second
 * taking up where the first ends.
 */
#include "gauges/fuel/sound/sound_buffer_fill.h"

#include <algorithm>
#include <cstring>

namespace merrow::tankwise {

bool FillSoundBuffer(platform::SoundBuffer* buffer, const std::uint8_t* data,
                     std::uint32_t sizeBytes) {
  if (buffer == nullptr || data == nullptr || sizeBytes == 0) return false;
  void* part1 = nullptr;
  void* part2 = nullptr;
  std::uint32_t part1Bytes = 0;
  std::uint32_t part2Bytes = 0;
  if (buffer->Lock(0, sizeBytes, &part1, &part1Bytes, &part2, &part2Bytes, 0) < 0) return false;
  const std::uint32_t first = part1 != nullptr ? std::min(part1Bytes, sizeBytes) : 0;
  if (first > 0) std::memcpy(part1, data, first);
  if (part2 != nullptr) {
    // With 300 bytes and a first part of 120, the second takes at most the remaining 180, from
    // data + 120.
    const std::uint32_t second = std::min(part2Bytes, sizeBytes - first);
    if (second > 0) std::memcpy(part2, data + first, second);
  }
  buffer->Unlock(part1, part1Bytes, part2, part2Bytes);
  return true;
}

}  // namespace merrow::tankwise
