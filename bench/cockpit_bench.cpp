// fsim's processor time with the cockpit page open, against fsim without the page in the same
// scenario: every gauge module of the build on the panel, 18 update cycles a second. The page
// is a client that does what the page does: it follows /events, asks for what changed since
// the picture it shows whenever an event names a newer one, and reads /api/panel once a
// second. fsim with the page runs its cycles itself; fsim without it is sent one `update` a
// cycle. Two scenarios: a still panel, and an animating one (the compass card turned a degree
// and the fuel computer's flow readout changed at every cycle, by script lines both fsims get).
//
// Both fsims run side by side for a scenario; blocks that read one fsim's processor time
// (utime + stime of all its threads, to the nanosecond) over a stretch of wall time alternate
// between them, so that both see the same load of the machine. The last lines give, per
// scenario, the median over the pairs of each side's share of one core with its interquartile
// range, and the median of the pairs' differences.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/built_gauges.h"
#include "bench/paired_ratio.h"
#include "bench/ratio_reporter.h"
#include "platform/cp1252_utf8.h"
#include "platform/posix/child_process.h"
#include "sim/cockpit/region_frame.h"

namespace {

using merrow::platform::posix::ChildProcess;
using Clock = std::chrono::steady_clock;

constexpr auto kCycle = std::chrono::microseconds(1000000 / 18);
constexpr auto kAnswerTimeout = std::chrono::seconds(30);

// The processor time the process has used so far, all its threads, in nanoseconds.
double ProcessorNs(pid_t pid) {
  clockid_t clock;
  if (clock_getcpuclockid(pid, &clock) != 0) throw std::runtime_error("fsim has ended");
  timespec now{};
  if (clock_gettime(clock, &now) != 0) throw std::runtime_error("fsim's clock cannot be read");
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// One fsim with the panel, in a simulator folder of its own.
class PanelFsim {
 public:
  explicit PanelFsim(bool page) : folder_(MakeFolder()) {
    ChildProcess::Options options;
    options.argv = {(merrow::bench::ProgramFolder() / "fsim").string()};
    if (page) options.argv.insert(options.argv.end(), {"--http", "127.0.0.1:0"});
    options.environment = {{"MERROW_SIM_DIR", folder_.string()}};
    process_ = std::make_unique<ChildProcess>(options);
    for (const auto& module : merrow::bench::BuiltGaugeModules()) {
      Run("load " + merrow::platform::Utf8ToCp1252(module.string()));
    }
    if (page) WaitAddress();
    Run("update");
    Run("click Tankwise 65 192");  // the flow page
  }

  ~PanelFsim() {
    process_->WriteLine("quit");
    process_->CloseInput();
    process_->Wait(std::chrono::seconds(10));
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The answer; throws when it is an error or does not come.
  std::string Run(const std::string& line) {
    if (!process_->WriteLine(line)) throw std::runtime_error("fsim takes no more lines");
    const std::optional<std::string> answer = process_->ReadLine(kAnswerTimeout);
    if (!answer || answer->find("\"error\"") != std::string::npos) {
      throw std::runtime_error("fsim's answer to " + line + ": " + answer.value_or("none"));
    }
    return *answer;
  }

  pid_t pid() const { return process_->pid(); }
  int port() const { return port_; }
  const std::string& key() const { return key_; }

 private:
  static std::filesystem::path MakeFolder() {
    static int count = 0;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("merrow-cockpit-bench-" + std::to_string(getpid()) + "-" + std::to_string(++count));
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    return folder;
  }

  void WaitAddress() {
    const std::regex address(R"(cockpit at http://127\.0\.0\.1:(\d+)/\?key=([0-9a-f]+))");
    const auto deadline = Clock::now() + kAnswerTimeout;
    std::smatch found;
    std::string errors;
    while (!std::regex_search(errors = process_->errorOutput(), found, address)) {
      if (Clock::now() > deadline) throw std::runtime_error("fsim gave no address: " + errors);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    port_ = std::stoi(found[1].str());
    key_ = found[2].str();
  }

  std::filesystem::path folder_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
  std::string key_;
};

// What the page does with fsim, on threads of its own.
class PageClient {
 public:
  explicit PageClient(const PanelFsim& fsim)
      : headers_{{"X-Cockpit-Key", fsim.key()}},
        port_(fsim.port()),
        events_([this] { FollowEvents(); }),
        panel_([this] { ReadPanel(); }) {}

  ~PageClient() {
    stop_.store(true);
    events_.join();
    panel_.join();
  }

  std::uint64_t updates() const { return updates_.load(); }
  std::uint64_t bytes() const { return bytes_.load(); }
  std::string failure() {
    const std::lock_guard lock(failureMutex_);
    return failure_;
  }

 private:
  void Fail(const std::string& text) {
    const std::lock_guard lock(failureMutex_);
    if (failure_.empty()) failure_ = text;
  }

  void FollowEvents() {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(std::chrono::seconds(5));
    httplib::Client frames("127.0.0.1", port_);
    std::optional<std::uint32_t> shown;
    std::string pending;
    const auto fetch = [&] {
      const std::string path = shown ? "/frame?since=" + std::to_string(*shown) : "/frame";
      const auto answer = frames.Get(path, headers_);
      if (!answer || answer->status != 200 ||
          answer->body.size() < merrow::sim::cockpit::kRegionFrameHeaderBytes) {
        Fail("GET " + path + " failed");
        return;
      }
      const auto* bytes = reinterpret_cast<const unsigned char*>(answer->body.data());
      shown = static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                         static_cast<std::uint32_t>(bytes[3]) << 24);
      ++updates_;
      bytes_ += answer->body.size();
    };
    while (!stop_.load()) {
      client.Get("/events", headers_, [&](const char* data, std::size_t size) {
        pending.append(data, size);
        for (std::size_t end; (end = pending.find("\n\n")) != std::string::npos;) {
          const std::string event = pending.substr(0, end);
          pending.erase(0, end + 2);
          const std::size_t at = event.find("\"frame\":");
          if (event.rfind("data: ", 0) != 0 || at == std::string::npos) continue;
          const auto picture = static_cast<std::uint32_t>(std::stoul(event.substr(at + 8)));
          if (!shown || picture != *shown) fetch();
        }
        return !stop_.load();
      });
      // A stream that ended (fsim busy or gone) is asked for again shortly, as the page does.
      if (!stop_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  void ReadPanel() {
    httplib::Client client("127.0.0.1", port_);
    for (auto next = Clock::now(); !stop_.load(); next += std::chrono::seconds(1)) {
      const auto answer = client.Get("/api/panel", headers_);
      if (!answer || answer->status != 200) Fail("GET /api/panel failed");
      while (!stop_.load() && Clock::now() < next + std::chrono::seconds(1)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  }

  const httplib::Headers headers_;
  const int port_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> updates_{0};
  std::atomic<std::uint64_t> bytes_{0};
  std::mutex failureMutex_;
  std::string failure_;
  std::thread events_;
  std::thread panel_;
};

// The scenario's script lines, one cycle's a cycle, to both fsims: the baseline is also sent
// the cycle's update.
class ScenarioDriver {
 public:
  ScenarioDriver(PanelFsim& page, PanelFsim& baseline, bool animate)
      : page_(page), baseline_(baseline), animate_(animate), thread_([this] { Drive(); }) {}
  ~ScenarioDriver() {
    stop_.store(true);
    thread_.join();
  }
  std::string failure() {
    const std::lock_guard lock(failureMutex_);
    return failure_;
  }

 private:
  void Drive() {
    try {
      int cycle = 0;
      for (auto next = Clock::now(); !stop_.load(); next += kCycle, ++cycle) {
        std::this_thread::sleep_until(next);
        if (animate_) {
          const std::string lines[] = {"var 0x6b " + std::to_string(cycle % 360),
                                       "var 0x89 " + std::to_string(100 + cycle % 900)};
          for (const std::string& line : lines) {
            page_.Run(line);
            baseline_.Run(line);
          }
        }
        baseline_.Run("update");
      }
    } catch (const std::exception& error) {
      const std::lock_guard lock(failureMutex_);
      failure_ = error.what();
    }
  }

  PanelFsim& page_;
  PanelFsim& baseline_;
  const bool animate_;
  std::atomic<bool> stop_{false};
  std::mutex failureMutex_;
  std::string failure_;
  std::thread thread_;
};

// A block: `operations` cycles of wall time, and the processor time the fsim used in them.
merrow::bench::Block ProcessorBlock(const PanelFsim& fsim, std::vector<double>& shares) {
  return [&fsim, &shares](std::int64_t operations) {
    const double before = ProcessorNs(fsim.pid());
    const auto start = Clock::now();
    std::this_thread::sleep_until(start + operations * kCycle);
    const double wallNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    const double usedNs = ProcessorNs(fsim.pid()) - before;
    shares.push_back(usedNs / wallNs);
    return merrow::bench::BlockTime{usedNs, wallNs};
  };
}

struct Figures {
  std::vector<double> page;
  std::vector<double> baseline;
  double updatesPerSecond = 0;
  double bytesPerSecond = 0;
  std::string failure;
};

std::string PercentText(std::vector<double> shares) {
  std::sort(shares.begin(), shares.end());
  char text[96];
  std::snprintf(text, sizeof text, "%.2f %% (interquartile %.2f to %.2f)",
                100 * merrow::bench::Quantile(shares, 0.5),
                100 * merrow::bench::Quantile(shares, 0.25),
                100 * merrow::bench::Quantile(shares, 0.75));
  return text;
}

struct Scenario {
  const char* name;
  bool animate;
  double goalPercent;
  Figures figures;
};

double blockSeconds = 1;
int pairs = 2;

void RunScenario(benchmark::State& state, Scenario* scenario) {
  Figures& figures = scenario->figures;
  figures = {};
  try {
    PanelFsim page(true);
    PanelFsim baseline(false);
    PageClient client(page);
    ScenarioDriver driver(page, baseline, scenario->animate);
    merrow::bench::PairedComparison comparison(ProcessorBlock(page, figures.page),
                                               ProcessorBlock(baseline, figures.baseline),
                                               std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   std::chrono::duration<double>(blockSeconds)));
    comparison.Calibrate();  // also lets both settle
    figures.page.clear();
    figures.baseline.clear();
    const std::uint64_t updatesBefore = client.updates();
    const std::uint64_t bytesBefore = client.bytes();
    const auto start = Clock::now();
    for (auto _ : state) comparison.Pair();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.updatesPerSecond = static_cast<double>(client.updates() - updatesBefore) / seconds;
    figures.bytesPerSecond = static_cast<double>(client.bytes() - bytesBefore) / seconds;
    figures.failure = client.failure() + driver.failure();
  } catch (const std::exception& error) {
    figures.failure = error.what();
  }
  if (!figures.failure.empty()) state.SkipWithError(figures.failure.c_str());
}

// --benchmark_min_time's seconds (1 without it); the runs of ctest give 0.01.
double MinTimeSeconds(int argc, char** argv) {
  const std::string option = "--benchmark_min_time=";
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind(option, 0) == 0) return std::strtod(word.c_str() + option.size(), nullptr);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A full run: 15 pairs of one-second blocks per scenario; a short one two of half a second.
  const bool full = MinTimeSeconds(argc, argv) >= 0.5;
  blockSeconds = full ? 1.0 : 0.5;
  pairs = full ? 15 : 2;
  benchmark::Initialize(&argc, argv);
  Scenario scenarios[] = {{"still panel", false, 3, {}}, {"animating panel", true, 10, {}}};
  for (Scenario& scenario : scenarios) {
    benchmark::RegisterBenchmark((std::string("BM_Cockpit/") + scenario.name).c_str(), RunScenario,
                                 &scenario)
        ->Iterations(pairs)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
  }
  merrow::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  int status = 0;
  for (const Scenario& scenario : scenarios) {
    const Figures& figures = scenario.figures;
    if (!figures.failure.empty() || figures.page.empty()) {
      std::printf("cockpit, %s: no figures (%s)\n", scenario.name, figures.failure.c_str());
      status = 1;
      continue;
    }
    std::vector<double> differences;
    for (std::size_t i = 0; i < std::min(figures.page.size(), figures.baseline.size()); ++i) {
      differences.push_back(figures.page[i] - figures.baseline[i]);
    }
    std::printf(
        "cockpit, %s: fsim with the page %s of a core (goal at most %.0f %%), without "
        "it %s, the page's own %s; %.1f updates and %.0f bytes a second to the page; "
        "%zu pairs of %.1f s blocks\n",
        scenario.name, PercentText(figures.page).c_str(), scenario.goalPercent,
        PercentText(figures.baseline).c_str(), PercentText(differences).c_str(),
        figures.updatesPerSecond, figures.bytesPerSecond, figures.page.size(), blockSeconds);
  }
  return status;
}
