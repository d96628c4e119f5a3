#pragma once
// Resources for unit tests: byte arrays added per module, type and id, and a failure that
// can be injected at each of the four steps.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/resources.h"

namespace merrow::platform {

class FakeResources : public Resources {
 public:
  enum class Step { kNone, kFind, kLoad, kLock, kSize };

  void Add(ResourceModule module, ResourceType type, std::uint16_t id,
           std::vector<std::uint8_t> bytes);
  // The step that fails from now on (kNone: none).
  void FailAt(Step step) { failAt_ = step; }

  FoundResource Find(ResourceModule module, ResourceType type, std::uint16_t id) override;
  LoadedResource Load(ResourceModule module, FoundResource found) override;
  const void* Lock(LoadedResource loaded) override;
  std::uint32_t SizeOf(ResourceModule module, FoundResource found) override;

 private:
  // Named types are kept upper-cased, numeric ones under an empty name.
  using Key = std::tuple<ResourceModule, std::uint16_t, std::string, std::uint16_t>;
  static Key KeyOf(ResourceModule module, ResourceType type, std::uint16_t id);

  std::map<Key, std::vector<std::uint8_t>> entries_;
  Step failAt_ = Step::kNone;
};

}  // namespace merrow::platform
