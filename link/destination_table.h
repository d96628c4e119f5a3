#pragma once
// The reads a client has queued since its view was last sent: each read's destination and the
// size it asked for, in the order of their records, so that answers are copied only where and
// only as much as was asked.
//
// The 32-bit destination field of a read record is, in the 32-bit Windows build, the
// destination's address, as the server's protocol has it. A 64-bit address does not fit, so
// there the field is a non-zero index into this table; the server never interprets the field
// either way.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace merrow::link {

class DestinationTable {
 public:
  // Enough for a view of 64 KiB filled with zero-size reads.
  static constexpr std::uint32_t kCapacity = 0x10000 / 16;

  struct QueuedRead {
    std::uint32_t field = 0;  // what the read's record carries; 0 for no destination
    void* destination = nullptr;
    std::uint32_t sizeBytes = 0;
  };

  // Records a queued read and gives the field for its record; nothing when the table is full
  // (the caller then does not queue the read).
  std::optional<std::uint32_t> Add(void* destination, std::uint32_t sizeBytes);
  // The index-th read queued, or nullptr past the last one.
  const QueuedRead* Queued(std::size_t index) const;
  void Clear() { used_ = 0; }

 private:
  std::array<QueuedRead, kCapacity> entries_{};
  std::uint32_t used_ = 0;
};

}  // namespace merrow::link
