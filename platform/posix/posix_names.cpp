/*
 * Turns names into message ids, socket paths and shared memory names by computation alone, so
 * separate processes reach the same result.
 */
#include "platform/posix/posix_names.h"

#include "platform/cp1252.h"
#include "platform/fnv1a.h"

namespace merrow::platform::posix {

std::uint32_t MessageIdForName(std::string_view name) {
  if (name.empty()) return 0;
  // The remainder keeps ids within 0xC000 to 0xFFFF: a hash of 0x12345 leaves 0x2345 and gives
  // 0xE345.
  return kFirstRegisteredMessage + Fnv1a32(ToUpperCp1252(name)) % kRegisteredMessageCount;
}

bool IsUsableName(std::string_view name) {
  return !name.empty() && name.size() <= 250 && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::string SocketPathForClass(const std::string& folder, std::string_view className) {
  return folder + "/" + ToUpperCp1252(className) + ".sock";
}

std::string ShmNameForMapping(std::string_view mappingName) {
  return "/" + std::string(mappingName);
}

}  // namespace merrow::platform::posix
