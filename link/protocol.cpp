/*
 * Writes request records into a client's bytes and reads them back, and builds the mapping's name.
 * The header writers return the place for a record's room or data, so the caller steps over that
 * itself before the next header or PutTerminator. RecordWalker::Next reads the same field
 * positions, moving on only past a record that fits.
 */
#include "link/protocol.h"

#include <fmt/format.h>

#include "formats/little_endian.h"

namespace merrow::link {
namespace {

// Counted from the record's first byte, where the kind stands. In a write record byte 12 is
// already data.
constexpr std::size_t kOffsetField = 4;
constexpr std::size_t kSizeField = 8;
constexpr std::size_t kDestinationField = 12;

}  // namespace

MappingNameText MappingName(const char* messageName, std::uint32_t processId,
                            std::uint32_t connection) {
  MappingNameText name;
  // format_to_n appends no 0, so the last byte of the zero-filled array is kept back to end the
  // text.
  fmt::format_to_n(name.text_.data(), name.text_.size() - 1, "{}:{:X}:{:X}", messageName, processId,
                   connection);
  return name;
}

std::uint8_t* PutReadHeader(std::uint8_t* at, std::uint32_t offset, std::uint32_t sizeBytes,
                            std::uint32_t destination) {
  formats::StoreU32(kReadKind, at);
  formats::StoreU32(offset, at + kOffsetField);
  formats::StoreU32(sizeBytes, at + kSizeField);
  formats::StoreU32(destination, at + kDestinationField);
  return at + kReadHeaderBytes;
}

std::uint8_t* PutWriteHeader(std::uint8_t* at, std::uint32_t offset, std::uint32_t sizeBytes) {
  formats::StoreU32(kWriteKind, at);
  formats::StoreU32(offset, at + kOffsetField);
  formats::StoreU32(sizeBytes, at + kSizeField);
  return at + kWriteHeaderBytes;
}

void PutTerminator(std::uint8_t* at) {
  formats::StoreU32(kTerminatorKind, at);
}

std::optional<Record> RecordWalker::Next() {
  if (ended_) return std::nullopt;
  const auto endWith = [this](WalkEnd end) -> std::optional<Record> {
    ended_ = true;
    end_ = end;
    return std::nullopt;
  };
  const std::size_t left = bytes_.size() - position_;
  // Only the kind's 4 bytes are required here, since a terminator may be the last thing in the
  // request.
  if (left < kTerminatorBytes) return endWith(WalkEnd::kOverrun);
  const std::uint8_t* at = bytes_.data() + position_;
  std::uint32_t kind = formats::LoadU32(at);
  if (kindField_ == KindField::kLow16Bits) kind &= 0xFFFF;
  if (kind == kTerminatorKind) return endWith(WalkEnd::kTerminator);
  if (kind != kReadKind && kind != kWriteKind) return endWith(WalkEnd::kUnknownKind);
  const std::size_t headerBytes = kind == kReadKind ? kReadHeaderBytes : kWriteHeaderBytes;
  if (left < headerBytes) return endWith(WalkEnd::kOverrun);
  Record record;
  record.kind = kind;
  record.offset = formats::LoadU32(at + kOffsetField);
  record.sizeBytes = formats::LoadU32(at + kSizeField);
  if (kind == kReadKind) record.destination = formats::LoadU32(at + kDestinationField);
  // Compared by subtraction because adding a size such as 0xFFFFFFFC to a position could wrap in a
  // 32-bit size_t.
  if (left - headerBytes < record.sizeBytes) return endWith(WalkEnd::kOverrun);
  record.dataPosition = position_ + headerBytes;
  position_ = record.dataPosition + record.sizeBytes;
  return record;
}

}  // namespace merrow::link
