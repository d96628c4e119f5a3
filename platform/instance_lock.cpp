#include "platform/instance_lock.h"

#include <cstdio>

#include "platform/cp1252.h"
#include "platform/fnv1a.h"

namespace merrow::platform {

std::string InstanceLockName(const char* programName, const std::string& programFolder) {
  // A hash of the path, so that the name has a fixed length and no "\".
  const std::uint64_t hash = Fnv1a64(ToUpperCp1252(programFolder));
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(programName) + ".instance." + hex;
}

}  // namespace merrow::platform
