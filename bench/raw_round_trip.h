#pragma once
// The bare cost of a cross-process round trip: a 4-byte Unix-socket ping-pong with a child
// process, the measure the benchmarks compare the link's exchanges against.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/posix/echo_peer.h"

namespace merrow::bench {

inline constexpr const char* kRawRoundTripName = "BM_RawSocketRoundTrip4Bytes";

inline void RawSocketRoundTrip4Bytes(benchmark::State& state) {
  platform::posix::EchoPeer peer;
  const std::uint32_t payload = 0x19980005;
  for (auto _ : state) {
    if (!peer.RoundTrip(&payload, sizeof payload)) {
      state.SkipWithError("the echo peer is gone");
      return;
    }
  }
}

// Registers the raw round trip under kRawRoundTripName, in real time; a program that keeps
// the result in a static registers it in the order of its own benchmarks.
inline benchmark::internal::Benchmark* RegisterRawRoundTrip() {
  return benchmark::RegisterBenchmark(kRawRoundTripName, RawSocketRoundTrip4Bytes)->UseRealTime();
}

}  // namespace merrow::bench
