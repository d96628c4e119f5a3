#pragma once
// The request records both link clients lay into the shared view, and the walk that copies
// the server's answers back. All fields are 32-bit little-endian; records follow each other
// without gaps and end with a 32-bit 0.

#include <cstddef>
#include <cstdint>

#include "link/destination_table.h"

namespace merrow::link {

inline constexpr std::uint32_t kReadKind = 1;
inline constexpr std::uint32_t kWriteKind = 2;
inline constexpr std::uint32_t kReadHeaderBytes = 16;
inline constexpr std::uint32_t kWriteHeaderBytes = 12;
inline constexpr std::uint32_t kTerminatorBytes = 4;

// Each returns the position right behind the header.
std::uint8_t* PutReadHeader(std::uint8_t* at, std::uint32_t offset, std::uint32_t sizeBytes,
                            std::uint32_t destination);
std::uint8_t* PutWriteHeader(std::uint8_t* at, std::uint32_t offset, std::uint32_t sizeBytes);
void PutTerminator(std::uint8_t* at);

enum class WalkEnd {
  kTerminator,   // every record was gone through
  kUnknownKind,  // a record whose kind (low 16 bits) is not 0, 1 or 2
  kOverrun,      // a record that runs past the view: the server wrote a size we never queued
};

// Goes through the records from the start of the view, copying each read's room to its
// destination when destination and size are both non-zero.
WalkEnd CopyAnswers(const std::uint8_t* view, std::size_t viewBytes,
                    const DestinationTable& destinations);

}  // namespace merrow::link
