#include "link/records.h"

#include <cstring>

namespace merrow::link {

void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint8_t* PutReadHeader(std::uint8_t* at, std::uint32_t offset, std::uint32_t sizeBytes,
                            std::uint32_t destination) {
  PutU32(at, kReadKind);
  PutU32(at + 4, offset);
  PutU32(at + 8, sizeBytes);
  PutU32(at + 12, destination);
  return at + kReadHeaderBytes;
}

std::uint8_t* PutWriteHeader(std::uint8_t* at, std::uint32_t offset, std::uint32_t sizeBytes) {
  PutU32(at, kWriteKind);
  PutU32(at + 4, offset);
  PutU32(at + 8, sizeBytes);
  return at + kWriteHeaderBytes;
}

void PutTerminator(std::uint8_t* at) { PutU32(at, 0); }

WalkEnd CopyAnswers(const std::uint8_t* view, std::size_t viewBytes,
                    const DestinationTable& destinations) {
  std::size_t position = 0;
  while (true) {
    if (viewBytes - position < kTerminatorBytes) return WalkEnd::kOverrun;
    const std::uint32_t kind = GetU32(view + position) & 0xFFFF;
    if (kind == 0) return WalkEnd::kTerminator;
    if (kind != kReadKind && kind != kWriteKind) return WalkEnd::kUnknownKind;
    const std::size_t headerBytes = kind == kReadKind ? kReadHeaderBytes : kWriteHeaderBytes;
    if (viewBytes - position < headerBytes) return WalkEnd::kOverrun;
    const std::uint32_t sizeBytes = GetU32(view + position + 8);
    if (viewBytes - position - headerBytes < sizeBytes) return WalkEnd::kOverrun;
    if (kind == kReadKind) {
      void* destination = destinations.Decode(GetU32(view + position + 12));
      if (destination != nullptr && sizeBytes != 0) {
        std::memcpy(destination, view + position + headerBytes, sizeBytes);
      }
    }
    position += headerBytes + sizeBytes;
  }
}

}  // namespace merrow::link
