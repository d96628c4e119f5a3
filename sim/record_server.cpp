#include "sim/record_server.h"

#include "link/request_check.h"

namespace merrow::sim {

std::uint32_t ServeRequest(std::span<std::uint8_t> mapping, SimState& state) {
  const link::CheckedRequest request = link::CheckRequest(mapping, kOffsetSpaceBytes);
  if (!request.wellFormed) return 0;
  state.Transact([&](SimState::Access& access) {
    for (const link::Record& record : request.records) {
      const auto data = mapping.subspan(record.dataPosition, record.sizeBytes);
      if (record.kind == link::kReadKind) {
        access.Read(record.offset, data);
      } else {
        access.ClientWrite(record.offset, data);
      }
    }
  });
  return 1;
}

}  // namespace merrow::sim
