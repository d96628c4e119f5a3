#include "platform/instance_lock.h"

#include <cstdio>

#include "platform/cp1252.h"

namespace merrow::platform {

std::string InstanceLockName(const char* programName, const std::string& programFolder) {
  // FNV-1a over the path, so that the name has a fixed length and no "\".
  std::uint64_t hash = 14695981039346656037ull;
  for (const char character : ToUpperCp1252(programFolder)) {
    hash ^= static_cast<unsigned char>(character);
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(programName) + ".instance." + hex;
}

}  // namespace merrow::platform
