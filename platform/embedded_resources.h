#pragma once
// The native build's resource table: one per module, generated at build time from the
// module's resource list (tools/embedres) and exported under the C name
// "merrow_embedded_resources" (kEmbeddedResourcesSymbol).

#include <cstdint>

namespace merrow::platform {

inline constexpr const char* kEmbeddedResourcesSymbol = "merrow_embedded_resources";

struct EmbeddedResource {
  std::uint16_t typeNumber = 0;  // used when typeName is null
  std::uint16_t id = 0;
  const char* typeName = nullptr;  // upper-case, or null for a numeric type
  const std::uint8_t* bytes = nullptr;
  std::uint32_t sizeBytes = 0;
};

struct EmbeddedResourceTable {
  std::uint32_t count = 0;
  const EmbeddedResource* entries = nullptr;
};

// The entry of the table with that type and id, or null.
const EmbeddedResource* FindEmbeddedResource(const EmbeddedResourceTable& table,
                                             std::uint16_t typeNumber, const char* typeName,
                                             std::uint16_t id);

}  // namespace merrow::platform
