// One 4-byte LinkRead round trip against fsim, next to a bare Unix-socket ping-pong of the
// same payload between two processes, and fsim's server under 1, 4 and 8 client threads. The
// last lines give the server's rates and "ratio: R", the link over the bare trip.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "bench/ratio_reporter.h"
#include "link/mod_fsuipc.h"
#include "link/protocol.h"
#include "platform/ipc.h"
#include "platform/posix/child_process.h"
#include "platform/posix/echo_peer.h"

namespace {

using namespace std::chrono_literals;

// fsim serving FS98MAIN: the one MERROW_SIM_DIR names if it serves already, else one of our
// own from beside this program, in a folder of its own.
class BenchServer {
 public:
  BenchServer() {
    auto probe = merrow::platform::MakeSystemIpc();
    if (probe->FindWindowByClass(merrow::link::kFs98MainClass) != 0) return;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    simDir_ = std::filesystem::temp_directory_path() / ("merrow-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(simDir_);
    // The link trusts only a folder no other user may write to.
    std::filesystem::permissions(simDir_, std::filesystem::perms::owner_all);
    setenv("MERROW_SIM_DIR", simDir_.c_str(), 1);
    merrow::platform::posix::ChildProcess::Options options;
    options.argv = {(self.parent_path() / "fsim").string()};
    fsim_ = std::make_unique<merrow::platform::posix::ChildProcess>(options);
    fsim_->WriteLine(std::string("serve ") + merrow::link::kFs98MainClass);
    if (!fsim_->ReadLine(30s)) throw std::runtime_error("fsim did not start serving");
  }
  ~BenchServer() {
    if (fsim_) {
      fsim_->WriteLine("quit");
      fsim_->Wait(10s);
      fsim_.reset();
      std::filesystem::remove_all(simDir_);
    }
  }

 private:
  std::filesystem::path simDir_;
  std::unique_ptr<merrow::platform::posix::ChildProcess> fsim_;
};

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

void BM_RawSocketRoundTrip4Bytes(benchmark::State& state) {
  merrow::platform::posix::EchoPeer peer;
  const std::uint32_t payload = 0x19980005;
  for (auto _ : state) {
    if (!peer.RoundTrip(&payload, sizeof payload)) {
      state.SkipWithError("the echo peer is gone");
      return;
    }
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
BENCHMARK(BM_RawSocketRoundTrip4Bytes)->UseRealTime();
BENCHMARK(BM_ServerRequests)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchServer server;
  merrow::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto link = reporter.Time("BM_LinkRead4Bytes");
  const auto raw = reporter.Time("BM_RawSocketRoundTrip4Bytes");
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
