/*
 * Serves a client's request in three steps: check the mapping, stage the writes, then run all
 * records in one transaction on the state. Only the checked copy of the records steers the work.
 */
#include "sim/record_server.h"

#include <algorithm>
#include <vector>

#include "link/request_check.h"

namespace merrow::sim {

std::uint32_t ServeRequest(std::span<std::uint8_t> mapping, SimState& state) {
  const link::CheckedRequest request = link::CheckRequest(mapping, kOffsetSpaceBytes);
  if (!request.wellFormed) return 0;
  // Everything is allocated before the first record is served, so that a request that runs
  // out of memory changes nothing.
  std::vector<StagedWrite> writes;
  // Counting first gives the vector its full capacity, so the loop below never has to grow it.
  writes.reserve(static_cast<std::size_t>(
      std::count_if(request.records.begin(), request.records.end(),
                    [](const link::Record& record) { return record.kind == link::kWriteKind; })));
  for (const link::Record& record : request.records) {
    if (record.kind == link::kWriteKind) {
      writes.emplace_back(record.offset, mapping.subspan(record.dataPosition, record.sizeBytes));
    }
  }
  state.Transact([&](SimState::Access& access) {
    // Comes before the first read or write, while a failed allocation can still leave everything
    // unchanged.
    access.ReserveWrites(writes.size());
    auto write = writes.begin();
    for (const link::Record& record : request.records) {
      if (record.kind == link::kReadKind) {
        access.Read(record.offset, mapping.subspan(record.dataPosition, record.sizeBytes));
      } else {
        // The staged writes are in record order, so the iterator keeps step: for read, write,
        // write, the second record takes staged entry 0 and the third entry 1.
        access.ClientWrite(std::move(*write++));
      }
    }
  });
  return 1;
}

}  // namespace merrow::sim
