#include "sim/fsim/cockpit_wiring.h"

#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/cp1252_utf8.h"
#include "platform/files.h"
#include "sim/cockpit/cockpit_server.h"
#include "sim/cockpit/loopback_address.h"
#include "sim/cockpit/report_times.h"
#include "sim/cockpit/request_guard.h"
#include "sim/cockpit/tape_follower.h"
#include "sim/fsim/start_error.h"

namespace merrow::sim {
namespace {

cockpit::LoopbackAddress AddressOf(const FsimOptions& options) {
  try {
    return cockpit::ParseLoopbackAddress(*options.httpAddress);
  } catch (const std::invalid_argument& error) {
    throw StartError(std::string("--http: ") + error.what());
  }
}

// The report times of --http-reports's companion file; none without it.
std::optional<std::vector<cockpit::ReportTime>> ReportTimesOf(const FsimOptions& options) {
  if (!options.httpReportsPath) return std::nullopt;
  try {
    return cockpit::ReadReportTimes(*platform::MakeSystemFiles(),
                                    platform::Utf8ToCp1252(*options.httpReportsPath));
  } catch (const cockpit::ReportTimesError& error) {
    throw StartError(std::string("--http-reports: ") + error.what());
  }
}

// --http-tape's follower; a path that names what is not a regular file stops the start, one
// that becomes such later is told on the log and gives no sound until it is a tape again.
std::unique_ptr<cockpit::TapeFollower> TapeOf(const std::string& path) {
  try {
    return std::make_unique<cockpit::TapeFollower>(path, [](const std::string& problem) {
      std::cerr << "fsim: --http-tape: " << problem << '\n' << std::flush;
    });
  } catch (const platform::FileError& error) {
    throw StartError(std::string("--http-tape: ") + error.what());
  }
}

// The page's secret for this run, from the system's random source.
std::string RunSecret() {
  std::random_device random;
  return cockpit::NewSecret(random);
}

class ServedCockpitPage : public CockpitPage {
 public:
  ServedCockpitPage(const FsimOptions& options, Script& script, panel::PanelHost& panel,
                    SimState& state, std::mutex& fsimLock)
      : panel_(panel),
        fsimLock_(fsimLock),
        server_(script, panel, state, fsimLock, options.httpReadOnly, RunSecret()) {
    if (options.httpTapePath) server_.FollowTape(TapeOf(*options.httpTapePath));
    if (auto times = ReportTimesOf(options)) server_.ShowReportTimes(std::move(*times));
    // The page shows the latest key events; a script that never asks for `keys` would keep
    // every one of a flood of holds.
    panel_.keyEvents().KeepAtMost(cockpit::kKeptKeyEvents);
    panel_.keyEvents().SetObserver(
        [this](const KeyEvent& event) { server_.NoteKeyEvent(event.eventId, event.value); });
    const cockpit::LoopbackAddress address = AddressOf(options);
    try {
      server_.Start(address);
      std::cerr << "fsim: cockpit at " << server_.PageAddress() << '\n' << std::flush;
    } catch (const std::runtime_error& error) {
      panel_.keyEvents().SetObserver(nullptr);
      throw StartError(std::string("--http: ") + error.what());
    }
  }

  // The one order of shutdown: the server first, so that no connection's thread is left to
  // trigger a key event (a click) or read the panel, then the observer that points at it,
  // under the lock the script's loop and the update cycles take.
  ~ServedCockpitPage() override {
    server_.Stop();
    const std::lock_guard lock(fsimLock_);
    panel_.keyEvents().SetObserver(nullptr);
  }

  void NoteCycle(std::span<const std::int16_t> panelSamples) override {
    server_.NoteCycle(panelSamples);
  }

 private:
  panel::PanelHost& panel_;
  std::mutex& fsimLock_;
  cockpit::CockpitServer server_;
};

}  // namespace

void CheckCockpitOptions(const FsimOptions& options) {
  if (options.httpAddress) AddressOf(options);
  ReportTimesOf(options);
  if (options.httpTapePath) TapeOf(*options.httpTapePath);
}

std::unique_ptr<CockpitPage> OpenCockpitPage(const FsimOptions& options, Script& script,
                                             panel::PanelHost& panel, SimState& state,
                                             std::mutex& fsimLock) {
  if (!options.httpAddress) return nullptr;
  return std::make_unique<ServedCockpitPage>(options, script, panel, state, fsimLock);
}

}  // namespace merrow::sim
