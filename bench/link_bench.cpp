// One 4-byte LinkRead round trip against fsim, next to a bare Unix-socket ping-pong of the
// same payload between two processes, and fsim's server under 1, 4 and 8 client threads. The
// last lines give the server's rates and "ratio: R", the link over the bare trip.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/bench_server.h"
#include "bench/ratio_reporter.h"
#include "bench/raw_round_trip.h"
#include "link/mod_fsuipc.h"
#include "platform/ipc.h"

namespace {

void BM_LinkRead4Bytes(benchmark::State& state) {
  auto ipc = merrow::platform::MakeSystemIpc();
  merrow::link::modFSUIPC link(*ipc);
  merrow::link::LinkResult code = merrow::link::LinkResult::kOk;
  std::uint32_t value = 0;
  if (!link.LinkOpen(code)) {
    state.SkipWithError(merrow::link::modFSUIPC::LinkErrorText(code));
    return;
  }
  for (auto _ : state) {
    if (!link.LinkRead(0x3304, 4, &value, code)) {
      state.SkipWithError(merrow::link::modFSUIPC::LinkErrorText(code));
      return;
    }
    benchmark::DoNotOptimize(value);
  }
}

// Requests per second of fsim's server, each client thread with a link of its own: the same
// process's links take mappings of their own names once reset to later connections.
void BM_ServerRequests(benchmark::State& state) {
  auto ipc = merrow::platform::MakeSystemIpc();
  merrow::link::modFSUIPC link(*ipc);
  for (int i = 0; i <= state.thread_index(); ++i) link.LinkReset();
  merrow::link::LinkResult code = merrow::link::LinkResult::kOk;
  std::uint32_t value = 0;
  if (!link.LinkOpen(code)) {
    state.SkipWithError(merrow::link::modFSUIPC::LinkErrorText(code));
    return;
  }
  for (auto _ : state) {
    if (!link.LinkRead(0x3304, 4, &value, code)) {
      state.SkipWithError(merrow::link::modFSUIPC::LinkErrorText(code));
      return;
    }
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK(BM_LinkRead4Bytes)->UseRealTime();
benchmark::internal::Benchmark* const rawRoundTrip = merrow::bench::RegisterRawRoundTrip();
BENCHMARK(BM_ServerRequests)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  merrow::bench::BenchServer server;
  merrow::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto link = reporter.Time("BM_LinkRead4Bytes");
  const auto raw = reporter.Time(merrow::bench::kRawRoundTripName);
  if (!link || !raw || *raw <= 0) {
    std::printf("ratio: unavailable\n");
    return 1;
  }
  for (const int clients : {1, 4, 8}) {
    const auto requestsPerSecond = reporter.Counter(
        "BM_ServerRequests/real_time/threads:" + std::to_string(clients), "items_per_second");
    if (!requestsPerSecond) continue;
    std::printf("server, %d clients: %.0f requests/s (%.2f x the raw round trip's rate)\n", clients,
                *requestsPerSecond, *requestsPerSecond * *raw / 1e9);
  }
  std::printf("link read of 4 bytes: %.0f ns, raw socket round trip: %.0f ns\n", *link, *raw);
  std::printf("ratio: %.2f\n", *link / *raw);
  return 0;
}
