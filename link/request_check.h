#pragma once
// A server's check of a whole request before it serves any of it. Our servers (fsim's record
// server and the fake one the link's tests use) both serve through it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "link/protocol.h"

namespace merrow::link {

// What one request may cost a server, far above what any client makes (the companion's view is
// 0x8000 bytes, the gauge's 0x10000): a larger mapping, or more records, is refused whole.
inline constexpr std::size_t kMaxRequestBytes = 0x100000;
inline constexpr std::size_t kMaxRequestRecords = 0x10000;

struct CheckedRequest {
  // The mapping and the count of records are within the caps, every record and the terminator
  // lie wholly inside the mapping, every kind is 1 or 2 in all its 32 bits, and every record's
  // range lies inside the offset space.
  bool wellFormed = false;
  // The records that passed, in order: all of them for a well-formed request, else those in
  // front of the one that failed. Serve them as checked: a client that changes its headers
  // meanwhile cannot make the server reach outside the mapping.
  std::vector<Record> records;
};

CheckedRequest CheckRequest(std::span<const std::uint8_t> mapping, std::uint32_t offsetSpaceBytes);

}  // namespace merrow::link
