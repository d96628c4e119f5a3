#pragma once
// The 32-bit destination field of a read record. In the 32-bit Windows build it is the
// destination's address, as the server's protocol has it. A 64-bit address does not fit, so
// there the field is a non-zero index into this table of the queued reads' destinations; the
// server never interprets the field either way.

#include <array>
#include <cstdint>

namespace merrow::link {

class DestinationTable {
 public:
  // Enough for a view of 64 KiB filled with zero-size reads.
  static constexpr std::uint32_t kCapacity = 0x10000 / 16;

  // The field for a destination; 0 for nullptr, and 0 when the table is full (the record then
  // copies nothing, which only a caller queueing more reads than any view holds can meet).
  std::uint32_t Encode(void* destination);
  void* Decode(std::uint32_t field) const;
  void Clear() { used_ = 0; }

 private:
  static constexpr bool kAddressFits = sizeof(void*) <= sizeof(std::uint32_t);
  std::array<void*, kAddressFits ? 1 : kCapacity> entries_{};
  std::uint32_t used_ = 0;
};

}  // namespace merrow::link
