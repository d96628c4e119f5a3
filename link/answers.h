#pragma once
// The client's side of a served request: copying each read's answer back to the caller.

#include <cstddef>
#include <cstdint>

#include "link/destination_table.h"
#include "link/protocol.h"

namespace merrow::link {

// Goes through the records from the start of the view, going by the low 16 bits of each kind,
// and copies each read's room to its destination when destination and size are both non-zero.
// An overrun means the server wrote a size we never queued.
WalkEnd CopyAnswers(const std::uint8_t* view, std::size_t viewBytes,
                    const DestinationTable& destinations);

}  // namespace merrow::link
