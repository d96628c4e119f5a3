#pragma once
// The client's side of a served request: copying each read's answer back to the caller.

#include <cstddef>
#include <cstdint>

#include "link/destination_table.h"
#include "link/protocol.h"

namespace merrow::link {

enum class AnswerEnd {
  kComplete,     // every record was gone through up to the terminator
  kUnknownKind,  // a record of a kind other than 0, 1 or 2
  kOverrun,      // a record or the terminator runs past the view
  kNotAsked,     // a read answered with a size larger than queued, or one never queued
};

// Goes through the records from the start of the view, going by the low 16 bits of each kind,
// and copies each read's room to its destination when destination and size are both non-zero.
// The n-th read record must be the n-th read queued, with its destination field and at most
// its size; the whole answer is checked before anything is copied, so a server that answers
// otherwise, or with a record running past the view, reaches no destination. The reads in
// front of a record of an unknown kind are copied.
AnswerEnd CopyAnswers(const std::uint8_t* view, std::size_t viewBytes,
                      const DestinationTable& destinations);

}  // namespace merrow::link
