/*
 * Takes a resource through find, load, lock and size, giving up at the first step that yields
 * nothing.
 */
#include "platform/resources.h"

namespace merrow::platform {

std::span<const std::uint8_t> LoadResourceBytes(Resources& resources, ResourceModule module,
                                                ResourceType type, std::uint16_t id) {
  const FoundResource found = resources.Find(module, type, id);
  if (found == nullptr) return {};
  const LoadedResource loaded = resources.Load(module, found);
  if (loaded == nullptr) return {};
  const void* first = resources.Lock(loaded);
  if (first == nullptr) return {};
  const std::uint32_t sizeBytes = resources.SizeOf(module, found);
  if (sizeBytes == 0) return {};
  // The span views the memory Lock returned, without a copy, so it must not outlive that memory.
  return {static_cast<const std::uint8_t*>(first), sizeBytes};
}

}  // namespace merrow::platform
