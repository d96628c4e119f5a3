// fsim's record server over a whole request of arbitrary bytes, with the fuel system's
// couplings watching the writes. A request it refuses must leave the state and the mapping as
// they were; the record walker is also run the clients' way, and every record it gives must
// lie inside the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "link/protocol.h"
#include "sim/ipc/record_server.h"
#include "sim/model/fuel_system.h"
#include "sim/model/state.h"

namespace {

void WalkTheClientsWay(std::span<const std::uint8_t> bytes) {
  merrow::link::RecordWalker walker(bytes, merrow::link::KindField::kLow16Bits);
  while (const auto record = walker.Next()) {
    if (record->dataPosition > bytes.size() ||
        record->sizeBytes > bytes.size() - record->dataPosition) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace merrow;
  const std::vector<std::uint8_t> request(data, data + size);
  WalkTheClientsWay(request);

  sim::SimState state;
  const auto fuel = sim::FuelSystem::Attach(state);
  const std::vector<std::uint8_t> before = state.Read(0, sim::kOffsetSpaceBytes);
  std::vector<std::uint8_t> mapping = request;
  if (sim::ServeRequest(mapping, state) == 0) {
    if (mapping != request) std::abort();
    if (state.Read(0, sim::kOffsetSpaceBytes) != before) std::abort();
    if (!state.TakeWrites().empty()) std::abort();
  }
  fuel->Sync();
  return 0;
}
