/*
 * Keeps id and buffer pairs in the first count_ slots and searches them in order; entries are
 * neither removed nor checked for duplicates.
 */
#include "gauges/fuel/sound/sound_cache.h"

namespace merrow::tankwise {

platform::SoundBuffer* SoundCache::Find(std::uint32_t resourceId) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (entries_[i].resourceId == resourceId) return entries_[i].buffer;
  }
  return nullptr;
}

bool SoundCache::Add(std::uint32_t resourceId, platform::SoundBuffer& buffer) {
  if (full()) return false;
  entries_[count_++] = {resourceId, &buffer};
  return true;
}

}  // namespace merrow::tankwise
