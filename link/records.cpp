/*
 * Writes request records into the view and, once the server has answered, walks the same view to
 * copy each read's answer to its destination. The destination field carries a 32-bit value that
 * the DestinationTable turns back into a pointer, so CopyAnswers needs the table that matches the
 * request.
 */
#include "link/records.h"

#include <cstring>

#include "platform/little_endian.h"

namespace merrow::link {

std::uint8_t* PutReadHeader(std::uint8_t* at, std::uint32_t offset, std::uint32_t sizeBytes,
                            std::uint32_t destination) {
  platform::StoreU32(kReadKind, at);
  platform::StoreU32(offset, at + 4);
  platform::StoreU32(sizeBytes, at + 8);
  platform::StoreU32(destination, at + 12);
  return at + kReadHeaderBytes;
}

std::uint8_t* PutWriteHeader(std::uint8_t* at, std::uint32_t offset, std::uint32_t sizeBytes) {
  platform::StoreU32(kWriteKind, at);
  platform::StoreU32(offset, at + 4);
  platform::StoreU32(sizeBytes, at + 8);
  return at + kWriteHeaderBytes;
}

void PutTerminator(std::uint8_t* at) {
  platform::StoreU32(0, at);
}

// Copies as it walks: when a later record ends the walk with kOverrun or kUnknownKind, the answers
// in front of it have already been delivered.
WalkEnd CopyAnswers(const std::uint8_t* view, std::size_t viewBytes,
                    const DestinationTable& destinations) {
  std::size_t position = 0;
  while (true) {
    // The position never passes viewBytes, because each step is checked before it is taken; that
    // keeps this unsigned subtraction from wrapping.
    if (viewBytes - position < kTerminatorBytes) return WalkEnd::kOverrun;
    const std::uint32_t kind = platform::LoadU32(view + position) & 0xFFFF;
    if (kind == 0) return WalkEnd::kTerminator;
    if (kind != kReadKind && kind != kWriteKind) return WalkEnd::kUnknownKind;
    const std::size_t headerBytes = kind == kReadKind ? kReadHeaderBytes : kWriteHeaderBytes;
    if (viewBytes - position < headerBytes) return WalkEnd::kOverrun;
    // Loaded once, so the bounds check, the copy and the step to the next record all use the same
    // size.
    const std::uint32_t sizeBytes = platform::LoadU32(view + position + 8);
    if (viewBytes - position - headerBytes < sizeBytes) return WalkEnd::kOverrun;
    if (kind == kReadKind) {
      void* destination = destinations.Decode(platform::LoadU32(view + position + 12));
      if (destination != nullptr && sizeBytes != 0) {
        std::memcpy(destination, view + position + headerBytes, sizeBytes);
      }
    }
    position += headerBytes + sizeBytes;
  }
}

}  // namespace merrow::link
