#include "sim/record_server.h"

#include <cstddef>
#include <vector>

#include "platform/little_endian.h"

namespace merrow::sim {
namespace {

constexpr std::uint32_t kKindEnd = 0;
constexpr std::uint32_t kKindRead = 1;
constexpr std::uint32_t kKindWrite = 2;
constexpr std::size_t kReadHeaderBytes = 16;
constexpr std::size_t kWriteHeaderBytes = 12;
constexpr std::size_t kKindBytes = 4;

struct CheckedRecord {
  bool isRead = false;
  std::uint32_t offset = 0;
  std::uint32_t sizeBytes = 0;
  std::size_t dataPosition = 0;  // of the room or the data, in the mapping
};

// The records of a well-formed request, or false.
bool CheckRequest(std::span<const std::uint8_t> mapping, std::vector<CheckedRecord>& records) {
  std::size_t position = 0;
  while (true) {
    if (mapping.size() - position < kKindBytes) return false;
    const std::uint32_t kind = platform::LoadU32(mapping.data() + position);
    if (kind == kKindEnd) return true;
    if (kind != kKindRead && kind != kKindWrite) return false;
    const bool isRead = kind == kKindRead;
    const std::size_t headerBytes = isRead ? kReadHeaderBytes : kWriteHeaderBytes;
    if (mapping.size() - position < headerBytes) return false;
    CheckedRecord record;
    record.isRead = isRead;
    record.offset = platform::LoadU32(mapping.data() + position + 4);
    record.sizeBytes = platform::LoadU32(mapping.data() + position + 8);
    record.dataPosition = position + headerBytes;
    if (!InOffsetSpace(record.offset, record.sizeBytes)) return false;
    if (mapping.size() - record.dataPosition < record.sizeBytes) return false;
    position = record.dataPosition + record.sizeBytes;
    records.push_back(record);
  }
}

}  // namespace

std::uint32_t ServeRequest(std::span<std::uint8_t> mapping, SimState& state) {
  std::vector<CheckedRecord> records;
  if (!CheckRequest(mapping, records)) return 0;
  state.Transact([&](SimState::Access& access) {
    for (const CheckedRecord& record : records) {
      const auto data = mapping.subspan(record.dataPosition, record.sizeBytes);
      if (record.isRead) {
        access.Read(record.offset, data);
      } else {
        access.ClientWrite(record.offset, data);
      }
    }
  });
  return 1;
}

}  // namespace merrow::sim
