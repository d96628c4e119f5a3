// fsim, the stand-in simulator: runs a script from a file or standard input and answers
// each command with one JSON line on standard output. This is its composition root: the
// options, then every part wired once, then the loops. fsim's rooms, each with its script
// commands beside it, lowest first:
//   sim/script    the script: lines, commands and their registry, JSON answers, waits
//   sim/model     the simulator: the offset space, the panel variables and their token table,
//                 the fuel system, the flight model, the controls' key effects
//   sim/ipc       serving the link's requests against the state
//   sim/render    drawing the panel; sim/sound  the panel's sound and tapes
//   sim/panel     hosting the gauge modules
//   sim/cockpit   the cockpit page (native builds)
//   sim/fsim      the options, the loops and this wiring

#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/ipc.h"
#include "platform/ipc_server.h"
#include "platform/module_loader.h"
#include "platform/resources.h"
#include "sim/fsim/cockpit_wiring.h"
#include "sim/fsim/fsim_options.h"
#include "sim/fsim/script_loop.h"
#include "sim/fsim/start_error.h"
#include "sim/fsim/update_cycles.h"
#include "sim/ipc/ipc_service.h"
#include "sim/ipc/serve_command.h"
#include "sim/model/flight_model.h"
#include "sim/model/instrument_keys.h"
#include "sim/model/model_command.h"
#include "sim/model/state.h"
#include "sim/model/state_commands.h"
#include "sim/model/tanks_command.h"
#include "sim/panel/panel_commands.h"
#include "sim/panel/panel_config_command.h"
#include "sim/panel/panel_host.h"
#include "sim/panel/precision_command.h"
#include "sim/render/text_rasterizer.h"
#include "sim/script/control_commands.h"
#include "sim/script/line_reader.h"
#include "sim/script/script.h"
#include "sim/sound/host_sound.h"
#include "sim/sound/sound_commands.h"

namespace merrow::sim {
namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnStopSignal(int) {
  stopRequested.store(true);
}

std::unique_ptr<LineReader> OpenScript(const std::string& path) {
  if (path == "-") return std::make_unique<LineReader>(std::cin);
  auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*file) throw StartError("cannot open the script " + path);
  return std::make_unique<LineReader>(std::move(file));
}

int RunFsim(const FsimOptions& options) {
  CheckCockpitOptions(options);
  const std::unique_ptr<LineReader> reader = OpenScript(options.scriptPath);

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);  // a closed standard output ends the script loop instead
#endif

  // Before the panel host: the modules may hold the sound device until they are unloaded.
  const auto sound = sound::MakeHostSound();
  if (options.tapePath) {
    try {
      sound->OpenTape(*options.tapePath);
    } catch (const sound::TapeError& error) {
      throw StartError(error.what());
    }
  }

  SimState state;
  const auto ipc = platform::MakeSystemIpc();
  const auto server = platform::MakeSystemIpcServer();
  IpcService service(state, *ipc, *server);
  const auto fonts = render::MakeSystemTextRasterizer();
  panel::PanelHost panel(state, platform::SystemResources(), *fonts,
                         platform::SystemModuleLoader());
  PanelVariables& variables = panel.variables();
  FuelSystem& fuel = variables.fuel();
  FlightModel model(state, variables);
  // The instruments' key events change the state as the simulator's controls would.
  AddInstrumentKeyEffects(panel.keyEvents(), variables);
  service.SetServedObserver([&fuel](const std::string& className) { fuel.ClassServed(className); });

  Script script;
  AddControlCommands(script, stopRequested);
  AddStateCommands(script, state, stopRequested, [&fuel] { fuel.Sync(); });
  AddServeCommand(script, service);
  AddTanksCommand(script, fuel);
  AddModelCommand(script, model);
  const auto files = platform::MakeSystemFiles();
  panel::AddPanelCommands(script, panel, *files);
  panel::AddPanelConfigCommand(script, panel, *files);
  AddPrecisionCommand(script);
  sound::AddSoundCommands(script, *sound);

  // The script's loop holds it while it runs a line, the update cycles while they run one;
  // the cockpit page's requests take it too.
  std::mutex fsimLock;
  std::unique_ptr<CockpitPage> cockpit;
  panel.SetCycleObserver([&] {
    sound->RunCycle();
    if (cockpit) cockpit->NoteCycle(sound->LastCycleSamples());
  });
  cockpit = OpenCockpitPage(options, script, panel, state, fsimLock);

  const auto startedAt = std::chrono::steady_clock::now();
  const auto passTime = [&model, startedAt] {
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - startedAt;
    model.RunUntil(since.count());
  };
  {
    std::optional<UpdateCycles> cycles;
    if (cockpit) {
      cycles.emplace(
          fsimLock,
          [&] {
            passTime();
            panel.Update(1);
          },
          std::cerr);
    }
    RunScriptLoop(*reader, script, fsimLock, passTime, stopRequested, std::cout, std::cerr);
  }
  cockpit.reset();  // before the panel it reads
  service.StopAll();
  return 0;
}

}  // namespace
}  // namespace merrow::sim

int main(int argc, char** argv) {
  using namespace merrow::sim;
  try {
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    const FsimOptions options = ParseFsimOptions(words);
    if (options.help) {
      std::cout << FsimUsage();
      return 0;
    }
    return RunFsim(options);
  } catch (const OptionError& error) {
    std::cerr << "fsim: " << error.what() << '\n' << FsimUsage();
    return 2;
  } catch (const StartError& error) {
    std::cerr << "fsim: " << error.what() << '\n';
    return 2;
  }
}
