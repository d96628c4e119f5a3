#pragma once
// The sound buffers made so far, one per resource id, in the order of their first use.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/sound_device.h"

namespace merrow::tankwise {

class SoundCache {
 public:
  // The module plays three sounds.
  static constexpr std::size_t kCapacity = 3;

  // The buffer kept for exactly this id, or null.
  platform::SoundBuffer* Find(std::uint32_t resourceId) const;
  // Appends the pair; false (and nothing kept) when the cache is full.
  bool Add(std::uint32_t resourceId, platform::SoundBuffer& buffer);
  bool full() const { return count_ == kCapacity; }
  std::size_t size() const { return count_; }

 private:
  struct Entry {
    std::uint32_t resourceId = 0;
    platform::SoundBuffer* buffer = nullptr;
  };
  std::array<Entry, kCapacity> entries_{};
  std::size_t count_ = 0;
};

}  // namespace merrow::tankwise
