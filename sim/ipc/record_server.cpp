#include "sim/ipc/record_server.h"

#include <algorithm>
#include <array>
#include <vector>

#include "link/request_check.h"

namespace merrow::sim {
namespace {

constexpr std::size_t kFirstCopyBytes = 4096;

void Serve(const link::CheckedRequest& request, std::span<std::uint8_t> mapping, SimState& state) {
  // Everything is allocated before the first record is served, so that a request that runs
  // out of memory changes nothing.
  std::vector<StagedWrite> writes;
  writes.reserve(static_cast<std::size_t>(
      std::count_if(request.records.begin(), request.records.end(),
                    [](const link::Record& record) { return record.kind == link::kWriteKind; })));
  for (const link::Record& record : request.records) {
    if (record.kind == link::kWriteKind) {
      writes.emplace_back(record.offset, mapping.subspan(record.dataPosition, record.sizeBytes));
    }
  }
  state.Transact([&](SimState::Access& access) {
    access.ReserveWrites(writes.size());
    auto write = writes.begin();
    for (const link::Record& record : request.records) {
      if (record.kind == link::kReadKind) {
        access.Read(record.offset, mapping.subspan(record.dataPosition, record.sizeBytes));
      } else {
        access.ClientWrite(std::move(*write++));
      }
    }
  });
}

// Serves the checked request on the copy, then writes its answers back to the region in one
// copy, from the first read's room to the end of the last one's.
std::uint32_t ServeCopy(platform::MappedRegion& region, std::span<std::uint8_t> copy,
                        const link::CheckedRequest& request, SimState& state) {
  Serve(request, copy, state);
  std::size_t answersBegin = copy.size();
  std::size_t answersEnd = 0;
  for (const link::Record& record : request.records) {
    if (record.kind != link::kReadKind || record.sizeBytes == 0) continue;
    answersBegin = std::min(answersBegin, record.dataPosition);
    answersEnd = std::max(answersEnd, record.dataPosition + record.sizeBytes);
  }
  if (answersBegin >= answersEnd) return 1;
  return region.CopyIn(answersBegin, copy.subspan(answersBegin, answersEnd - answersBegin)) ? 1 : 0;
}

}  // namespace

std::uint32_t ServeRequest(std::span<std::uint8_t> mapping, SimState& state) {
  const link::CheckedRequest request = link::CheckRequest(mapping, kOffsetSpaceBytes);
  if (!request.wellFormed) return 0;
  Serve(request, mapping, state);
  return 1;
}

std::uint32_t ServeMappedRequest(platform::MappedRegion& region, SimState& state) {
  if (region.size() > link::kMaxRequestBytes) return 0;
  // Most requests end within their first page: served from a copy of it alone, they spare
  // the copy of the whole mapping. A request that does not is checked and served whole.
  std::array<std::uint8_t, kFirstCopyBytes> first;
  const std::span<std::uint8_t> firstCopy(first.data(), std::min(region.size(), first.size()));
  if (!region.CopyOut(0, firstCopy)) return 0;
  link::CheckedRequest request = link::CheckRequest(firstCopy, kOffsetSpaceBytes);
  if (request.wellFormed) return ServeCopy(region, firstCopy, request, state);
  if (firstCopy.size() == region.size()) return 0;
  std::vector<std::uint8_t> copy(region.size());
  if (!region.CopyOut(0, copy)) return 0;
  request = link::CheckRequest(copy, kOffsetSpaceBytes);
  if (!request.wellFormed) return 0;
  return ServeCopy(region, copy, request, state);
}

}  // namespace merrow::sim
