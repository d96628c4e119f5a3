/*
 * Derives message ids, socket paths and shared memory names from plain names by pure computation.
 * Message ids and socket paths upper-case the name first, so they ignore case; shared memory names
 * keep it.
 */
#include "platform/posix/posix_names.h"

#include "platform/cp1252.h"

namespace merrow::platform::posix {

std::uint32_t Fnv1a32(std::string_view bytes) {
  std::uint32_t hash = 0x811C9DC5u;
  for (char c : bytes) {
    // Without the cast a signed char above 0x7F would sign-extend and change the hash's upper bits
    // too.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x01000193u;
  }
  return hash;
}

std::uint32_t MessageIdForName(std::string_view name) {
  if (name.empty()) return 0;
  // The remainder is at most 0x3FFF, so ids stay within 0xC000 to 0xFFFF.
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
