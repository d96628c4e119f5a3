#include <dlfcn.h>
#include <link.h>

#include <cstdint>

#include "platform/embedded_resources.h"
#include "platform/resources.h"

namespace merrow::platform {
namespace {

void* ProgramHandle() {
  static void* const program = dlopen(nullptr, RTLD_LAZY);
  return program;
}

const EmbeddedResourceTable* TableOf(ResourceModule module) {
  void* library = module != nullptr ? module : ProgramHandle();
  if (library == nullptr) return nullptr;
  return static_cast<const EmbeddedResourceTable*>(dlsym(library, kEmbeddedResourcesSymbol));
}

const EmbeddedResource* ToEntry(const void* handle) {
  return static_cast<const EmbeddedResource*>(handle);
}

// A found resource and a loaded one are both the table's entry.
class EmbeddedResources final : public Resources {
 public:
  FoundResource Find(ResourceModule module, ResourceType type, std::uint16_t id) override {
    const EmbeddedResourceTable* table = TableOf(module);
    if (table == nullptr) return nullptr;
    return FindEmbeddedResource(*table, type.number, type.name, id);
  }

  LoadedResource Load(ResourceModule, FoundResource found) override { return found; }

  const void* Lock(LoadedResource loaded) override {
    return loaded == nullptr ? nullptr : ToEntry(loaded)->bytes;
  }

  std::uint32_t SizeOf(ResourceModule, FoundResource found) override {
    return found == nullptr ? 0 : ToEntry(found)->sizeBytes;
  }
};

}  // namespace

Resources& SystemResources() {
  static EmbeddedResources resources;
  return resources;
}

ResourceModule ModuleContaining(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
      map == nullptr) {
    return nullptr;
  }
  void* const program = ProgramHandle();
  link_map* programMap = nullptr;
  if (program != nullptr && dlinfo(program, RTLD_DI_LINKMAP, &programMap) == 0 &&
      programMap == map) {
    return program;
  }
  // A loaded library: RTLD_NOLOAD only hands out its handle; closing it again leaves the
  // module's count as it was, and the handle stays good while the module is loaded.
  void* library = dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  dlclose(library);
  return library;
}

}  // namespace merrow::platform
