#pragma once
// Little-endian values at any byte position, as the simulator's offsets and the link's
// request records hold them.

#include <cstddef>
#include <cstdint>

namespace merrow::platform {

inline std::uint64_t LoadLittleEndian(const std::uint8_t* bytes, std::size_t sizeBytes) {
  std::uint64_t value = 0;
  for (std::size_t i = sizeBytes; i > 0; --i) value = (value << 8) | bytes[i - 1];
  return value;
}

inline void StoreLittleEndian(std::uint64_t value, std::uint8_t* bytes, std::size_t sizeBytes) {
  for (std::size_t i = 0; i < sizeBytes; ++i)
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint16_t LoadU16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(LoadLittleEndian(bytes, 2));
}

inline std::uint32_t LoadU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(LoadLittleEndian(bytes, 4));
}

inline void StoreU32(std::uint32_t value, std::uint8_t* bytes) {
  StoreLittleEndian(value, bytes, 4);
}

}  // namespace merrow::platform
