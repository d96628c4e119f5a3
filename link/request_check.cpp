/*
 * Runs the walker over a whole request and collects its records, leaving wellFormed false on every
 * early return.
 */
#include "link/request_check.h"

namespace merrow::link {

CheckedRequest CheckRequest(std::span<const std::uint8_t> mapping, std::uint32_t offsetSpaceBytes) {
  CheckedRequest checked;
  if (mapping.size() > kMaxRequestBytes) return checked;
  RecordWalker walker(mapping, KindField::kWhole);
  while (const std::optional<Record> record = walker.Next()) {
    if (checked.records.size() == kMaxRequestRecords) return checked;
    // The offset is compared first so the subtraction cannot wrap: in a space of 0x10000, offset
    // 0xFFFF leaves room for 1 byte.
    const bool inOffsetSpace =
        record->offset < offsetSpaceBytes && record->sizeBytes <= offsetSpaceBytes - record->offset;
    if (!inOffsetSpace) return checked;
    checked.records.push_back(*record);
  }
  checked.wellFormed = walker.end() == WalkEnd::kTerminator;
  return checked;
}

}  // namespace merrow::link
