/*
 * Stores byte arrays in a map and walks them through find, load, lock and size. The handle passed
 * between the steps is the address of the stored vector, which stays put while other resources are
 * added, because map nodes do not move.
 */
#include "platform/fake/fake_resources.h"

#include <utility>

#include "platform/cp1252.h"

namespace merrow::platform {

FakeResources::Key FakeResources::KeyOf(ResourceModule module, ResourceType type,
                                        std::uint16_t id) {
  // The number is dropped for a named type, so it cannot keep two equal names apart.
  if (type.name != nullptr) return {module, 0, ToUpperCp1252(type.name), id};
  return {module, type.number, std::string(), id};
}

void FakeResources::Add(ResourceModule module, ResourceType type, std::uint16_t id,
                        std::vector<std::uint8_t> bytes) {
  entries_[KeyOf(module, type, id)] = std::move(bytes);
}

FoundResource FakeResources::Find(ResourceModule module, ResourceType type, std::uint16_t id) {
  if (failAt_ == Step::kFind) return nullptr;
  const auto entry = entries_.find(KeyOf(module, type, id));
  return entry == entries_.end() ? nullptr : &entry->second;
}

LoadedResource FakeResources::Load(ResourceModule, FoundResource found) {
  return failAt_ == Step::kLoad ? nullptr : found;
}

const void* FakeResources::Lock(LoadedResource loaded) {
  if (failAt_ == Step::kLock || loaded == nullptr) return nullptr;
  // Adding the same key again may free these bytes, though the handle itself stays valid.
  return static_cast<const std::vector<std::uint8_t>*>(loaded)->data();
}

std::uint32_t FakeResources::SizeOf(ResourceModule, FoundResource found) {
  // A failure reads the same as an empty resource: both give 0.
  if (failAt_ == Step::kSize || found == nullptr) return 0;
  return static_cast<std::uint32_t>(static_cast<const std::vector<std::uint8_t>*>(found)->size());
}

}  // namespace merrow::platform
