// fsim, the stand-in simulator: runs a script from a file or standard input and answers
// each command with one JSON line on standard output.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/ipc.h"
#include "platform/ipc_server.h"
#include "platform/module_loader.h"
#include "platform/resources.h"
#include "sim/control_commands.h"
#include "sim/flight_model.h"
#include "sim/fuel_system.h"
#include "sim/ipc_service.h"
#include "sim/line_reader.h"
#include "sim/panel/course_keys.h"
#include "sim/panel/panel_commands.h"
#include "sim/panel/panel_host.h"
#include "sim/panel/radio_keys.h"
#include "sim/panel/throttle_keys.h"
#include "sim/render/text_rasterizer.h"
#include "sim/script.h"
#include "sim/sound/host_sound.h"
#include "sim/sound/sound_commands.h"
#include "sim/state.h"
#include "sim/state_commands.h"

namespace {

std::atomic<bool> stopRequested{false};

// The model's speed over the water is also the airspeed the panel's Mach number shows, at sea
// level.
constexpr std::uint32_t kMachToken = 0x40;
constexpr double kMachOne = 20480.0;
constexpr double kSpeedOfSoundMps = 340.29;
static_assert(std::atomic<bool>::is_always_lock_free);

void OnStopSignal(int) {
  stopRequested.store(true);
}

int Usage() {
  std::cerr << "usage: fsim [--script FILE | --script -] [--tape FILE.wav]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace merrow;

  std::string scriptPath = "-";
  std::optional<std::string> tapePath;
  bool scriptGiven = false;
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 == argc) return Usage();
    if (option == "--script" && !scriptGiven) {
      scriptPath = argv[i + 1];
      scriptGiven = true;
    } else if (option == "--tape" && !tapePath) {
      tapePath = argv[i + 1];
    } else {
      return Usage();
    }
  }

  std::unique_ptr<sim::LineReader> reader;
  if (scriptPath == "-") {
    reader = std::make_unique<sim::LineReader>(std::cin);
  } else {
    auto file = std::make_unique<std::ifstream>(scriptPath, std::ios::binary);
    if (!*file) {
      std::cerr << "fsim: cannot open the script " << scriptPath << '\n';
      return 2;
    }
    reader = std::make_unique<sim::LineReader>(std::move(file));
  }

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);  // a closed standard output ends the loop below instead
#endif

  // Before the panel host: the modules may hold the sound device until they are unloaded.
  const auto sound = sim::sound::MakeHostSound();
  if (tapePath) {
    try {
      sound->OpenTape(*tapePath);
    } catch (const sim::sound::TapeError& error) {
      std::cerr << "fsim: " << error.what() << '\n';
      return 2;
    }
  }

  sim::SimState state;
  const auto ipc = platform::MakeSystemIpc();
  const auto server = platform::MakeSystemIpcServer();
  sim::IpcService service(state, *ipc, *server);
  const auto fonts = sim::render::MakeSystemTextRasterizer();
  sim::panel::PanelHost panel(state, platform::SystemResources(), *fonts,
                              platform::SystemModuleLoader());
  panel.SetCycleObserver([&sound] { sound->RunCycle(); });
  // The instruments' key events change the state as the simulator's controls would.
  sim::panel::AddThrottleKeyEffects(panel.keyEvents(), panel.variables());
  sim::panel::AddRadioKeys(panel.keyEvents(), panel.variables());
  sim::panel::AddCourseKeys(panel.keyEvents(), panel.variables());

  sim::Script script;
  sim::AddControlCommands(script, stopRequested);
  sim::FuelSystem& fuel = panel.variables().fuel();
  sim::AddStateCommands(script, state, stopRequested, [&fuel] { fuel.Sync(); });
  service.SetServedObserver([&fuel](const std::string& className) { fuel.ClassServed(className); });
  sim::AddServeCommand(script, service);
  sim::AddTanksCommand(script, fuel);
  sim::FlightModel model(state, fuel);
  model.SetSpeedObserver([&panel](double metresPerSecond) {
    panel.variables().SetNumber(kMachToken, metresPerSecond / kSpeedOfSoundMps * kMachOne);
  });
  sim::AddModelCommand(script, model);
  const auto files = platform::MakeSystemFiles();
  sim::panel::AddPanelCommands(script, panel, *files);
  sim::sound::AddSoundCommands(script, *sound);

  const auto startedAt = std::chrono::steady_clock::now();
  const auto runModel = [&model, startedAt] {
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - startedAt;
    model.RunUntil(since.count());
  };
  std::string line;
  while (!stopRequested.load() && !script.quitRequested()) {
    runModel();
    const auto result = reader->Next(std::chrono::milliseconds(50), line);
    if (result == sim::LineReader::Result::kEnd) break;
    if (result == sim::LineReader::Result::kTimeout) continue;
    runModel();
    const std::string answer = script.RunLine(line);
    if (answer.empty()) continue;
    std::cout << answer << '\n' << std::flush;
    if (!std::cout) {
      std::cerr << "fsim: standard output is closed\n";
      break;
    }
  }

  service.StopAll();
  return 0;
}
