// One 4-byte LinkRead round trip against fsim, paired with a bare Unix-socket ping-pong of the
// same payload between two processes, and fsim's server under 1, 4 and 8 client threads paired
// with the same ping-pong. The last lines give the server's rates, the two round trips and
// "ratio: R", the link over the bare trip, each ratio the median of its pairs with its
// interquartile range.

#include <benchmark/benchmark.h>

#include <barrier>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_server.h"
#include "bench/paired_ratio.h"
#include "bench/ratio_reporter.h"
#include "bench/raw_round_trip.h"
#include "link/mod_fsuipc.h"
#include "platform/ipc.h"

namespace {

using merrow::bench::BlockTime;
using merrow::bench::PairedComparison;

constexpr std::uint32_t kReadOffset = 0x3304;

// A link of its own, open to fsim: a process's links take mappings of their own names once
// reset to later connections, so each open link of the program is reset a different number
// of times.
class OpenLink {
 public:
  explicit OpenLink(int resets) : ipc_(merrow::platform::MakeSystemIpc()), link_(*ipc_) {
    for (int i = 0; i < resets; ++i) link_.LinkReset();
    merrow::link::LinkResult code = merrow::link::LinkResult::kOk;
    if (!link_.LinkOpen(code)) {
      throw std::runtime_error(merrow::link::modFSUIPC::LinkErrorText(code));
    }
  }

  void Read4Bytes() {
    merrow::link::LinkResult code = merrow::link::LinkResult::kOk;
    std::uint32_t value = 0;
    if (!link_.LinkRead(kReadOffset, 4, &value, code)) {
      throw std::runtime_error(merrow::link::modFSUIPC::LinkErrorText(code));
    }
    benchmark::DoNotOptimize(value);
  }

 private:
  std::unique_ptr<merrow::platform::Ipc> ipc_;
  merrow::link::modFSUIPC link_;
};

// Client threads that each read over a link of their own at the same time: a block is every
// client making its share of the requests, timed from their start to the last one's answer.
class ServerClients {
 public:
  ServerClients(int clients, int firstResets) : start_(clients + 1), done_(clients + 1) {
    for (int i = 0; i < clients; ++i) links_.push_back(std::make_unique<OpenLink>(firstResets + i));
    for (auto& link : links_) threads_.emplace_back([this, &link] { Serve(*link); });
  }
  ServerClients(const ServerClients&) = delete;
  ServerClients& operator=(const ServerClients&) = delete;
  ~ServerClients() {
    stopping_ = true;
    start_.arrive_and_wait();
    for (std::thread& thread : threads_) thread.join();
  }

  // The block of requestsEach requests from every client; units are requests.
  BlockTime Block(std::int64_t requestsEach) {
    requestsEach_ = requestsEach;
    const auto started = std::chrono::steady_clock::now();
    start_.arrive_and_wait();
    done_.arrive_and_wait();
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - started;
    {
      std::lock_guard<std::mutex> lock(errorMutex_);
      if (!error_.empty()) throw std::runtime_error(error_);
    }
    return {elapsed.count(), static_cast<double>(requestsEach * std::ssize(links_))};
  }

 private:
  void Serve(OpenLink& link) {
    while (true) {
      start_.arrive_and_wait();
      if (stopping_) return;
      try {
        for (std::int64_t i = 0; i < requestsEach_; ++i) link.Read4Bytes();
      } catch (const std::exception& error) {
        std::lock_guard<std::mutex> lock(errorMutex_);
        error_ = error.what();
      }
      done_.arrive_and_wait();
    }
  }

  std::vector<std::unique_ptr<OpenLink>> links_;
  std::vector<std::thread> threads_;
  std::barrier<> start_;
  std::barrier<> done_;
  // Written before the start barrier and read after it: the barrier orders them.
  std::int64_t requestsEach_ = 0;
  bool stopping_ = false;
  std::mutex errorMutex_;
  std::string error_;
};

int Run() {
  merrow::bench::BenchServer server;
  OpenLink link(0);
  PairedComparison linkOverRaw(merrow::bench::WallTimedBlock([&link] { link.Read4Bytes(); }),
                               merrow::bench::RawRoundTripBlock());
  linkOverRaw.Register("BM_LinkRead4BytesOverRawRoundTrip");

  // The bare trip is the measured side here, so that each ratio is the server's rate over the
  // bare trip's.
  struct ServerComparison {
    int clients;
    std::unique_ptr<ServerClients> serverClients;
    std::unique_ptr<PairedComparison> comparison;
  };
  std::vector<ServerComparison> servers;
  int resets = 1;
  for (const int clients : {1, 4, 8}) {
    auto serverClients = std::make_unique<ServerClients>(clients, resets);
    resets += clients;
    auto comparison = std::make_unique<PairedComparison>(
        merrow::bench::RawRoundTripBlock(),
        [clients = serverClients.get()](std::int64_t requestsEach) {
          return clients->Block(requestsEach);
        });
    comparison->Register("BM_RawRoundTripOverServerRequests/clients:" + std::to_string(clients));
    servers.push_back({clients, std::move(serverClients), std::move(comparison)});
  }

  merrow::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  for (const ServerComparison& entry : servers) {
    const auto summary = entry.comparison->Summary();
    if (!summary) continue;
    std::printf("server, %d client%s: %.0f requests/s, %.2f x the raw round trip's rate (%s)\n",
                entry.clients, entry.clients == 1 ? "" : "s", 1e9 / summary->baselineNsPerUnit,
                summary->ratioMedian, merrow::bench::SpreadText(*summary).c_str());
  }
  const auto summary = linkOverRaw.Summary();
  if (!summary) {
    std::printf("ratio: unavailable\n");
    return 1;
  }
  std::printf("link read of 4 bytes: %.0f ns, raw socket round trip: %.0f ns (medians of the pairs)\n",
              summary->measuredNsPerOperation, summary->baselineNsPerUnit);
  std::printf("ratio: %s\n", merrow::bench::RatioText(*summary).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  try {
    return Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "link_bench: %s\n", error.what());
    std::printf("ratio: unavailable\n");
    return 1;
  }
}
