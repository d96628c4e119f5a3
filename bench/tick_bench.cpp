// The companion program's matched tick over the real link against fsim: the aircraft served
// is a configured one, every effect is on, the simulator stands on the water at take-off speed
// in calm wind (so the water glue holds the flaps) and a radio report falls due in every
// measured tick. The exchanges the tick makes are counted at the link's window system, and the
// tick is compared with that many bare Unix-socket round trips measured in the same run. The
// last lines give the tick, its exchanges, the round trip and "ratio: R", the tick over
// (exchanges x round trip).
//
// The Morse sound is on over a silent player: the tick's first sign is opened and played
// without a sound device or a tape, as the rest of the report's signs follow outside the tick.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "bench/bench_server.h"
#include "bench/ratio_reporter.h"
#include "bench/raw_round_trip.h"
#include "companion/frm_merrow_ft.h"
#include "companion/uniform_random.h"
#include "link/mod_fsuipc.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/ipc.h"
#include "platform/message_dialog.h"
#include "platform/sound_player.h"

namespace {

using namespace merrow;

constexpr const char* kTickName = "BM_MatchedTickWithReport";
constexpr const char* kTitle = "Flying boat A";
constexpr const char* kFlightFile = "Ostsee.flt";
// A row per minute from 00:00 on, as many as the route table holds after its heading.
constexpr int kRouteRows = static_cast<int>(companion::RouteTable::kRows) - 1;
// A time at which no row is due: the fresh form's first tick loads the route then.
constexpr int kNoReportMinuteOfDay = 23 * 60 + 59;
constexpr std::int32_t kFullFlaps = 16383;

// A folder of the benchmark's own under the system's temporary folder, removed with what it
// holds.
class BenchFolder {
 public:
  BenchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("merrow-tick-bench-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The system's IPC, counting the messages sent: one per exchange of the link.
class CountingIpc final : public platform::Ipc {
 public:
  explicit CountingIpc(platform::Ipc& ipc) : ipc_(ipc) {}

  std::uint64_t messagesSent() const { return messagesSent_; }

  platform::WindowHandle FindWindowByClass(const char* className) override {
    return ipc_.FindWindowByClass(className);
  }
  std::uint32_t RegisterMessage(const char* name) override { return ipc_.RegisterMessage(name); }
  platform::Atom AddAtom(const char* name) override { return ipc_.AddAtom(name); }
  void DeleteAtom(platform::Atom atom) override { ipc_.DeleteAtom(atom); }
  platform::CreatedMapping CreateMapping(const char* name, std::uint32_t sizeBytes) override {
    return ipc_.CreateMapping(name, sizeBytes);
  }
  void* MapView(platform::MappingHandle mapping) override { return ipc_.MapView(mapping); }
  void UnmapView(void* view) override { ipc_.UnmapView(view); }
  void CloseMapping(platform::MappingHandle mapping) override { ipc_.CloseMapping(mapping); }
  bool SendMessageTimeout(platform::WindowHandle window, std::uint32_t message,
                          std::uintptr_t wParam, std::intptr_t lParam, std::uint32_t timeoutMs,
                          std::uintptr_t& reply) override {
    ++messagesSent_;
    return ipc_.SendMessageTimeout(window, message, wParam, lParam, timeoutMs, reply);
  }
  std::uint32_t LastError() override { return ipc_.LastError(); }
  void Sleep(std::uint32_t ms) override { ipc_.Sleep(ms); }
  std::uint32_t ProcessId() override { return ipc_.ProcessId(); }

 private:
  platform::Ipc& ipc_;
  std::uint64_t messagesSent_ = 0;
};

// The system's files, with the program's folder in a folder of the benchmark's own.
class ProgramFolderFiles final : public platform::Files {
 public:
  ProgramFolderFiles(platform::Files& files, std::string programFolder)
      : files_(files), programFolder_(std::move(programFolder)) {}

  std::string ProgramFolder() override { return programFolder_; }
  bool Exists(const std::string& ansiPath) override { return files_.Exists(ansiPath); }
  platform::TextFile OpenForReading(const std::string& ansiPath) override {
    return files_.OpenForReading(ansiPath);
  }
  bool AppendLine(const std::string& ansiPath, std::string_view text) override {
    return files_.AppendLine(ansiPath, text);
  }
  void WriteWholeFile(const std::string& ansiPath, std::span<const std::uint8_t> bytes) override {
    files_.WriteWholeFile(ansiPath, bytes);
  }

 private:
  platform::Files& files_;
  std::string programFolder_;
};

// A player without a device: every command is taken, and it stands stopped.
class SilentSoundPlayer final : public platform::SoundPlayer {
 public:
  void Open() override {}
  void Close() override {}
  void Play() override {}
  void SetFileName(const std::string&) override {}
  int Mode() override { return kModeStopped; }
  void SetStatusUpdateEnabled(bool) override {}
  void SetStatusUpdateIntervalMs(std::uint32_t) override {}
  void SetStatusUpdateHandler(std::function<void()>) override {}
};

std::string TimeText(int minuteOfDay) {
  return fmt::format("{:02}:{:02}", minuteOfDay / 60, minuteOfDay % 60);
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

// The program's folder with its settings and the flight's folder with its companion file.
void WriteFiles(const std::filesystem::path& programFolder,
                const std::filesystem::path& flightFolder) {
  WriteText(programFolder / companion::modINI::kFileName,
            std::string("[") + kTitle +
                "]\r\nENGINEBURNOUT=1\r\nENGINEEFFECT=1\r\nGLUEEFFECT=1\r\nMORSETEXT=1\r\n"
                "MORSESOUND=1\r\nDEBUG=0\r\nRECONNECT=0\r\n");
  std::string route = "Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n";
  for (int row = 1; row <= kRouteRows; ++row) {
    route += std::to_string(row) + ";" + TimeText(row - 1) +
             ";Kiel;ueber [STANDORT];Zev 1 an Kiel Radio;Wetter [WETTER]\r\n";
  }
  WriteText(flightFolder / "Ostsee.CSV", route);
}

// The simulator of a configured aircraft on the water at 20 m/s in a 3-knot wind, its levers
// at cruise (below the burnout's threshold, so no engine fails and every tick makes the same
// exchanges), with the flight of the companion file loaded.
void PokeSimulator(bench::BenchServer& server, const std::filesystem::path& flightFolder) {
  for (const std::string& poke : {
           std::string("0x3D00 str ") + kTitle,
           "0x3E00 str " + flightFolder.string() + "/",
           std::string("0x3F04 str ") + kFlightFile,
           std::string("0x0366 u16 1"),
           std::string("0x31E8 u32 2"),
           std::string("0x02B4 s32 1310720"),
           std::string("0x0E90 u16 3"),
           std::string("0x0580 u32 1073741824"),
           std::string("0x0918 f64 30"),
           std::string("0x09B0 f64 30"),
           std::string("0x088C s16 12000"),
           std::string("0x0924 s16 12000"),
           std::string("0x0564 u32 5946596"),
           std::string("0x056C u32 98545639"),
           std::string("0x0E8A u16 1000"),
           std::string("0x0E92 u16 8192"),
           std::string("0x0EA6 u16 20000"),
       }) {
    server.Run("poke " + poke);
  }
}

void PokeLocalTime(bench::BenchServer& server, int minuteOfDay) {
  server.Run("poke 0x023B u8 " + std::to_string(minuteOfDay / 60));
  server.Run("poke 0x023C u8 " + std::to_string(minuteOfDay % 60));
}

class TickRig {
 public:
  explicit TickRig(bench::BenchServer& server)
      : server_(server),
        systemIpc_(platform::MakeSystemIpc()),
        countingIpc_(*systemIpc_),
        link_(countingIpc_),
        systemFiles_(platform::MakeSystemFiles()),
        files_(*systemFiles_, (folder_.path() / "program").string()),
        eventLoop_(platform::MakeSystemEventLoop("MerrowZevFT")) {
    std::filesystem::create_directory(folder_.path() / "program");
    std::filesystem::create_directory(folder_.path() / "FLIGHTS");
    WriteFiles(folder_.path() / "program", folder_.path() / "FLIGHTS");
    PokeSimulator(server_, folder_.path() / "FLIGHTS");
  }

  // A form whose route's next row is due at the minute now set; a fresh one once the rows
  // are used up, its first tick (loading the route) made at a time without a report.
  void PrepareTick() {
    if (!form_ || form_->routeTable().NextRow() > kRouteRows) {
      form_.reset();
      form_ = std::make_unique<companion::frmMerrowFT>(
          link_, files_, *eventLoop_, mmc_, [] { return std::uint32_t{45296}; }, random_, *dialog_,
          [this] { exited_ = true; });
      form_->Form_Load();
      PokeLocalTime(server_, kNoReportMinuteOfDay);
      form_->tmrAll_Timer();
      Check(form_->AircraftMatches(), "the aircraft title did not match");
      Check(form_->routeTable().RouteLoaded(), "the route table was not loaded");
      Check(form_->routeTable().NextRow() == 1, "a report was taken before the measured tick");
    }
    rowDue_ = form_->routeTable().NextRow();
    PokeLocalTime(server_, rowDue_ - 1);
    sentBefore_ = countingIpc_.messagesSent();
  }

  void Tick() { form_->tmrAll_Timer(); }

  // The exchanges of the tick just made, once it is known to have taken its report.
  std::uint64_t FinishTick() {
    Check(form_->routeTable().NextRow() == rowDue_ + 1, "the tick took no report");
    return countingIpc_.messagesSent() - sentBefore_;
  }

  // The effects reached the simulator: the water glue held the flaps at full and the
  // report's text is the message shown.
  void CheckEffects() {
    const std::string flaps = server_.Run("peek 0x0BDC s32");
    Check(flaps.find("\"value\": " + std::to_string(kFullFlaps)) != std::string::npos,
          "the water glue did not hold the flaps: " + flaps);
    const std::string message = server_.Run("peek 0x3380 str 40");
    Check(message.find("ZEV 1 AN KIEL RADIO") != std::string::npos,
          "the report was not shown: " + message);
  }

 private:
  void Check(bool holds, const std::string& what) const {
    if (exited_ || form_->ended()) throw std::runtime_error("the companion program ended");
    if (!holds) throw std::runtime_error(what);
  }

  bench::BenchServer& server_;
  BenchFolder folder_;
  std::unique_ptr<platform::Ipc> systemIpc_;
  CountingIpc countingIpc_;
  link::modFSUIPC link_;
  std::unique_ptr<platform::Files> systemFiles_;
  ProgramFolderFiles files_;
  std::unique_ptr<platform::EventLoop> eventLoop_;
  SilentSoundPlayer mmc_;
  companion::MersenneTwisterRandom random_;
  std::unique_ptr<platform::MessageDialog> dialog_ =
      platform::MakeSystemMessageDialog("tick_bench");
  bool exited_ = false;
  std::unique_ptr<companion::frmMerrowFT> form_;
  std::int32_t rowDue_ = 0;
  std::uint64_t sentBefore_ = 0;
};

void MatchedTickWithReport(benchmark::State& state, bench::BenchServer& server) {
  try {
    TickRig rig(server);
    std::uint64_t exchanges = 0;
    std::uint64_t fewest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t most = 0;
    for (auto _ : state) {
      state.PauseTiming();
      rig.PrepareTick();
      state.ResumeTiming();
      rig.Tick();
      state.PauseTiming();
      const std::uint64_t tickExchanges = rig.FinishTick();
      state.ResumeTiming();
      exchanges += tickExchanges;
      fewest = std::min(fewest, tickExchanges);
      most = std::max(most, tickExchanges);
    }
    rig.CheckEffects();
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["exchanges"] = static_cast<double>(exchanges) / iterations;
    state.counters["fewest_exchanges"] = static_cast<double>(fewest);
    state.counters["most_exchanges"] = static_cast<double>(most);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  try {
    bench::BenchServer server;
    if (!server.ownServer()) {
      std::printf("a simulator serves already: the tick needs the benchmark's own fsim\n");
      std::printf("ratio: unavailable\n");
      return 1;
    }
    benchmark::RegisterBenchmark(
        kTickName, [&server](benchmark::State& state) { MatchedTickWithReport(state, server); })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    bench::RegisterRawRoundTrip();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto tickUs = reporter.Time(kTickName);
    const auto exchanges = reporter.Counter(kTickName, "exchanges");
    const auto fewest = reporter.Counter(kTickName, "fewest_exchanges");
    const auto most = reporter.Counter(kTickName, "most_exchanges");
    const auto rawNs = reporter.Time(bench::kRawRoundTripName);
    if (!tickUs || !exchanges || !fewest || !most || !rawNs || *rawNs <= 0 || *exchanges <= 0) {
      std::printf("ratio: unavailable\n");
      return 1;
    }
    const double tickNs = *tickUs * 1000.0;
    std::printf(
        "matched tick with every effect and a report due: %.0f ns, %.1f exchanges (%.0f to %.0f), "
        "raw socket round trip: %.0f ns\n",
        tickNs, *exchanges, *fewest, *most, *rawNs);
    std::printf("ratio: %.2f\n", tickNs / (*exchanges * *rawNs));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tick_bench: %s\n", error.what());
    std::printf("ratio: unavailable\n");
    return 1;
  }
  return 0;
}
