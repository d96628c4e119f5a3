/*
 * Looks a resource up by scanning a module's table from the front, so the first match wins and the
 * result points into the table itself.
 */
#include "platform/embedded_resources.h"

#include "platform/cp1252.h"

namespace merrow::platform {

const EmbeddedResource* FindEmbeddedResource(const EmbeddedResourceTable& table,
                                             std::uint16_t typeNumber, const char* typeName,
                                             std::uint16_t id) {
  if (table.entries == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < table.count; ++i) {
    const EmbeddedResource& entry = table.entries[i];
    if (entry.id != id) continue;
    // A null typeName asks for a numeric type. Named and numeric entries never match each other,
    // even when their typeNumber is equal.
    const bool sameType =
        typeName == nullptr
            ? entry.typeName == nullptr && entry.typeNumber == typeNumber
            : entry.typeName != nullptr && EqualsIgnoringCaseCp1252(entry.typeName, typeName);
    if (sameType) return &entry;
  }
  return nullptr;
}

}  // namespace merrow::platform
