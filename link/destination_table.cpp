/*
 * Keeps the queued reads in order and makes up the 32-bit field that each read's record carries,
 * choosing between address and index at compile time.
 */
#include "link/destination_table.h"

#include <cstring>

namespace merrow::link {
namespace {

constexpr bool kAddressFits = sizeof(void*) <= sizeof(std::uint32_t);

}  // namespace

std::optional<std::uint32_t> DestinationTable::Add(void* destination, std::uint32_t sizeBytes) {
  if (used_ >= kCapacity) return std::nullopt;
  std::uint32_t field = 0;
  if (destination != nullptr) {
    if constexpr (kAddressFits) {
      std::memcpy(&field, &destination, sizeof(destination));
    } else {
      // Counts from 1, because 0 stands for a read without a destination.
      field = used_ + 1;
    }
  }
  entries_[used_++] = {field, destination, sizeBytes};
  return field;
}

const DestinationTable::QueuedRead* DestinationTable::Queued(std::size_t index) const {
  return index < used_ ? &entries_[index] : nullptr;
}

}  // namespace merrow::link
