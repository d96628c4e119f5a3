#pragma once
// Serves one request of the IPC link (link/protocol.h): the records a client laid into its
// mapping, from the mapping's first byte up to the 32-bit 0 that ends them.

#include <cstdint>
#include <span>

#include "sim/state.h"

namespace merrow::sim {

// Answers 1 after serving every record, or 0 for a malformed request: a mapping or a count of
// records past the caps of link/request_check.h, a record or the terminator not wholly inside
// the mapping, a range outside the offset space, or an unknown kind. A malformed request
// changes neither the state nor the mapping, and neither does one that runs out of memory
// (std::bad_alloc then leaves it). The whole request is
// checked before anything is served, and the records are served as checked, so a client that
// changes its headers meanwhile cannot make the server reach outside the mapping. The reads
// and writes are served in order under the state's lock, as one step.
std::uint32_t ServeRequest(std::span<std::uint8_t> mapping, SimState& state);

}  // namespace merrow::sim
