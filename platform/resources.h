#pragma once
// Resources carried inside a loaded module (gauge bitmaps and sounds), found by type and
// numeric id, in the four steps of the Windows resource services: find, load, lock, size.
//
// Windows: real PE resources compiled by windres; a module is the HMODULE of the loaded DLL.
// Native stand-in: every module carries a table of embedded byte arrays, exported under the
// C name "merrow_embedded_resources" (an EmbeddedResourceTable, see
// platform/embedded_resources.h); a module is the handle dlopen returned for it, and the
// table is found with dlsym on that handle. A null module is the program itself on both.
//
// The bytes are what the resource compiler stores: a BITMAP resource is the bitmap file
// without its 14-byte file header (the BITMAPINFOHEADER, the palette, the pixels); any other
// type is the file as it is.

#include <cstdint>
#include <span>

namespace merrow::platform {

using ResourceModule = void*;
using FoundResource = const void*;   // null: not found
using LoadedResource = const void*;  // null: failed

// A numeric type (name null) or a named one (compared without regard to case).
struct ResourceType {
  std::uint16_t number = 0;
  const char* name = nullptr;
};

inline constexpr ResourceType kBitmapResourceType{2, nullptr};
inline constexpr ResourceType kWaveResourceType{0, "WAVE"};

class Resources {
 public:
  virtual ~Resources() = default;

  virtual FoundResource Find(ResourceModule module, ResourceType type, std::uint16_t id) = 0;
  virtual LoadedResource Load(ResourceModule module, FoundResource found) = 0;
  // The first byte of the resource, or null.
  virtual const void* Lock(LoadedResource loaded) = 0;
  // The resource's size in bytes; 0 when it cannot be told.
  virtual std::uint32_t SizeOf(ResourceModule module, FoundResource found) = 0;
};

// The implementation of the build: Win32 on Windows, the embedded tables elsewhere. It holds
// no state; the object lives as long as the process.
Resources& SystemResources();

// The four steps at once: the resource's bytes, or an empty span when any step fails.
std::span<const std::uint8_t> LoadResourceBytes(Resources& resources, ResourceModule module,
                                                ResourceType type, std::uint16_t id);

// The loaded module that holds the code or data at the address (the module's own handle,
// for a module that looks up its own resources), or null. The handle is not counted.
ResourceModule ModuleContaining(const void* address);

}  // namespace merrow::platform
