#pragma once
// Little-endian values at any byte position, as the simulator's offsets, the link's request
// records and the file formats we write (WAVE, BMP) hold them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace merrow::formats {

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

inline std::int16_t LoadS16(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(LoadU16(bytes));
}

inline std::int32_t LoadS32(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(LoadU32(bytes));
}

inline void StoreU16(std::uint16_t value, std::uint8_t* bytes) {
  StoreLittleEndian(value, bytes, 2);
}

inline void StoreU32(std::uint32_t value, std::uint8_t* bytes) {
  StoreLittleEndian(value, bytes, 4);
}

// A growable buffer of single bytes that values are appended to: std::vector<std::uint8_t>
// or std::string.
template <typename Buffer>
concept ByteBuffer = sizeof(typename Buffer::value_type) == 1 &&
                     requires(Buffer& out, typename Buffer::value_type byte) {
  out.push_back(byte);
};

// Appending writers for building a byte image front to back.
template <ByteBuffer Buffer>
void AppendLittleEndian(Buffer& out, std::uint64_t value, std::size_t sizeBytes) {
  for (std::size_t i = 0; i < sizeBytes; ++i) {
    out.push_back(
        static_cast<typename Buffer::value_type>(static_cast<std::uint8_t>(value >> (8 * i))));
  }
}

template <ByteBuffer Buffer>
void AppendU16(Buffer& out, std::uint16_t value) {
  AppendLittleEndian(out, value, 2);
}

template <ByteBuffer Buffer>
void AppendU32(Buffer& out, std::uint32_t value) {
  AppendLittleEndian(out, value, 4);
}

inline void AppendBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The bytes of a text, for reading values out of it.
inline std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Bounds-checked reads at a position of a byte image; false when the value runs past its end.
inline bool ReadU16(std::span<const std::uint8_t> bytes, std::size_t at, std::uint16_t& value) {
  if (at > bytes.size() || bytes.size() - at < 2) return false;
  value = LoadU16(bytes.data() + at);
  return true;
}

inline bool ReadU32(std::span<const std::uint8_t> bytes, std::size_t at, std::uint32_t& value) {
  if (at > bytes.size() || bytes.size() - at < 4) return false;
  value = LoadU32(bytes.data() + at);
  return true;
}

}  // namespace merrow::formats
