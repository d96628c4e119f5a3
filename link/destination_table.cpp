#include "link/destination_table.h"

#include <cstring>

namespace merrow::link {

std::uint32_t DestinationTable::Encode(void* destination) {
  if (destination == nullptr) return 0;
  if constexpr (kAddressFits) {
    std::uint32_t field = 0;
    std::memcpy(&field, &destination, sizeof(destination));
    return field;
  } else {
    if (used_ >= kCapacity) return 0;
    entries_[used_] = destination;
    return ++used_;
  }
}

void* DestinationTable::Decode(std::uint32_t field) const {
  if (field == 0) return nullptr;
  if constexpr (kAddressFits) {
    void* destination = nullptr;
    std::memcpy(&destination, &field, sizeof(destination));
    return destination;
  } else {
    return field <= used_ ? entries_[field - 1] : nullptr;
  }
}

}  // namespace merrow::link
