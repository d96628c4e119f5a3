#include "sim/fsim/cockpit_wiring.h"

#include <iostream>
#include <stdexcept>
#include <string>

#include "sim/cockpit/cockpit_server.h"
#include "sim/cockpit/loopback_address.h"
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

class ServedCockpitPage : public CockpitPage {
 public:
  ServedCockpitPage(const FsimOptions& options, Script& script, panel::PanelHost& panel,
                    SimState& state, std::mutex& fsimLock)
      : panel_(panel), server_(script, panel, state, fsimLock, options.httpReadOnly) {
    if (options.httpTapePath) server_.FollowTape(*options.httpTapePath);
    panel_.keyEvents().SetObserver(
        [this](const KeyEvent& event) { server_.NoteKeyEvent(event.eventId, event.value); });
    const cockpit::LoopbackAddress address = AddressOf(options);
    try {
      const std::uint16_t port = server_.Start(address);
      const bool ipv6 = address.host.find(':') != std::string::npos;
      std::cerr << "fsim: cockpit at http://" << (ipv6 ? "[" : "") << address.host
                << (ipv6 ? "]" : "") << ':' << port << "/\n"
                << std::flush;
    } catch (const std::runtime_error& error) {
      panel_.keyEvents().SetObserver(nullptr);
      throw StartError(std::string("--http: ") + error.what());
    }
  }

  ~ServedCockpitPage() override { panel_.keyEvents().SetObserver(nullptr); }

  void NoteCycle(std::span<const std::int16_t> panelSamples) override {
    server_.NoteCycle(panelSamples);
  }

 private:
  panel::PanelHost& panel_;
  cockpit::CockpitServer server_;
};

}  // namespace

void CheckCockpitOptions(const FsimOptions& options) {
  if (options.httpAddress) AddressOf(options);
}

std::unique_ptr<CockpitPage> OpenCockpitPage(const FsimOptions& options, Script& script,
                                             panel::PanelHost& panel, SimState& state,
                                             std::mutex& fsimLock) {
  if (!options.httpAddress) return nullptr;
  return std::make_unique<ServedCockpitPage>(options, script, panel, state, fsimLock);
}

}  // namespace merrow::sim
