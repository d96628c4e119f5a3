/*
 * Forwards resource lookups to the Win32 resource functions and finds the module that contains an
 * address. Data is reached by Find, then Load, then Lock, with SizeOf for its length; it lies in
 * the module's image, so it needs no freeing and lasts as long as the module is loaded.
 */
#include <windows.h>

#include <cstdint>

#include "platform/resources.h"

namespace merrow::platform {
namespace {

HMODULE ToModule(ResourceModule module) {
  return static_cast<HMODULE>(module);
}

HRSRC ToFound(FoundResource found) {
  return static_cast<HRSRC>(const_cast<void*>(found));
}

class Win32Resources final : public Resources {
 public:
  FoundResource Find(ResourceModule module, ResourceType type, std::uint16_t id) override {
    // MAKEINTRESOURCEA turns a number into a pointer whose value is below 0x10000, which
    // FindResourceA tells apart from a name's address.
    const char* typeName = type.name != nullptr ? type.name : MAKEINTRESOURCEA(type.number);
    return FindResourceA(ToModule(module), MAKEINTRESOURCEA(id), typeName);
  }

  LoadedResource Load(ResourceModule module, FoundResource found) override {
    return LoadResource(ToModule(module), ToFound(found));
  }

  const void* Lock(LoadedResource loaded) override {
    return LockResource(static_cast<HGLOBAL>(const_cast<void*>(loaded)));
  }

  std::uint32_t SizeOf(ResourceModule module, FoundResource found) override {
    return SizeofResource(ToModule(module), ToFound(found));
  }
};

}  // namespace

Resources& SystemResources() {
  static Win32Resources resources;
  return resources;
}

ResourceModule ModuleContaining(const void* address) {
  HMODULE module = nullptr;
  // The address is taken as such and not as a module name, despite the cast. The reference count
  // stays as it is, so the caller must not free the handle.
  const DWORD flags =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExA(flags, static_cast<LPCSTR>(address), &module)) return nullptr;
  return module;
}

}  // namespace merrow::platform
