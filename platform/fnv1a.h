#pragma once
// FNV-1a over bytes, in its 32- and 64-bit forms: a short, fixed-length name made from a text
// of any length (a registered message's id, a lock's name).

#include <cstdint>
#include <string_view>

namespace merrow::platform {

constexpr std::uint32_t Fnv1a32(std::string_view bytes) {
  std::uint32_t hash = 0x811C9DC5u;
  for (const char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x01000193u;
  }
  return hash;
}

constexpr std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x00000100000001B3ull;
  }
  return hash;
}

}  // namespace merrow::platform
