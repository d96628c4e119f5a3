#pragma once
// The bare cost of a cross-process round trip: a 4-byte Unix-socket ping-pong with a child
// process, the baseline the benchmarks pair the link's exchanges with.

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "bench/paired_ratio.h"
#include "bench/echo_peer.h"

namespace merrow::bench {

// A block of round trips, each unit one trip, with an echo peer of its own started now.
inline Block RawRoundTripBlock() {
  auto peer = std::make_shared<EchoPeer>();
  return WallTimedBlock([peer] {
    const std::uint32_t payload = 0x19980005;
    if (!peer->RoundTrip(&payload, sizeof payload)) {
      throw std::runtime_error("the echo peer is gone");
    }
  });
}

}  // namespace merrow::bench
