#pragma once
// Serves one request of the IPC link (link/protocol.h): the records a client laid into its
// mapping, from the mapping's first byte up to the 32-bit 0 that ends them.

#include <cstdint>
#include <span>

#include "platform/ipc_server.h"
#include "sim/model/state.h"

namespace merrow::sim {

// Answers 1 after serving every record, or 0 for a malformed request: a mapping or a count of
// records past the caps of link/request_check.h, a record or the terminator not wholly inside
// the mapping, a range outside the offset space, or an unknown kind. A malformed request
// changes neither the state nor the mapping, and neither does one that runs out of memory
// (std::bad_alloc then leaves it). The whole request is checked before anything is served,
// and the records are served as checked. The reads and writes are served in order under the
// state's lock, as one step.
std::uint32_t ServeRequest(std::span<std::uint8_t> mapping, SimState& state);

// Serves a client's mapping as ServeRequest does, from a private copy: the request is copied
// out, served, and the reads' answers copied back, so that a client that changes or shrinks
// its mapping meanwhile reaches nothing of the server's. 0 as well when the mapping is past
// the cap, or when the request or the answers cannot be copied (the client shrank its
// mapping; writes already served then stay).
std::uint32_t ServeMappedRequest(platform::MappedRegion& region, SimState& state);

}  // namespace merrow::sim
