// fsim, the stand-in simulator: runs a script from a file or standard input and answers
// each command with one JSON line on standard output.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/ipc.h"
#include "platform/ipc_server.h"
#include "platform/module_loader.h"
#include "platform/resources.h"
#ifdef MERROW_FSIM_COCKPIT
#include "sim/cockpit/cockpit_server.h"
#endif
#include "sim/control_commands.h"
#include "sim/flight_model.h"
#include "sim/fuel_system.h"
#include "sim/ipc_service.h"
#include "sim/json.h"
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

// At file scope because a signal handler gets no context of its own. The main loop polls it.
std::atomic<bool> stopRequested{false};

// The model's speed over the water is also the airspeed the panel's Mach number shows, at sea
// level.
constexpr std::uint32_t kMachToken = 0x40;
// The panel value for Mach 1; Mach 0.5 is 10240.
constexpr double kMachOne = 20480.0;
constexpr double kSpeedOfSoundMps = 340.29;
// A signal handler may only touch atomics that are lock-free.
static_assert(std::atomic<bool>::is_always_lock_free);

void OnStopSignal(int) {
  stopRequested.store(true);
}

// With the cockpit page, fsim runs the update cycles itself, as the simulator does.
constexpr auto kCycleInterval = std::chrono::microseconds(1000000 / 18);

// Returns the exit code 2, so that main can end with "return Usage()".
int Usage() {
  std::cerr << "usage: fsim [--script FILE | --script -] [--tape FILE.wav]"
               " [--http 127.0.0.1:PORT [--http-readonly] [--http-tape FILE.wav]]\n";
  return 2;
}

}  // namespace

// Ends with 2 when something keeps fsim from starting, and with 0 once the script loop has run,
// whatever ended it. The locals refer to one another and are destroyed in reverse order, so moving
// a declaration can change what is still alive at the end.
int main(int argc, char** argv) {
  using namespace merrow;

  std::string scriptPath = "-";
  std::optional<std::string> tapePath;
  std::optional<std::string> httpAddress;
  std::optional<std::string> httpTapePath;
  bool httpReadOnly = false;
  bool scriptGiven = false;
  // Options come in pairs of name and value, hence the step of 2. An option given twice fails its
  // "not yet given" test and ends in Usage.
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--http-readonly" && !httpReadOnly) {
      httpReadOnly = true;
      // This option has no value: stepping back one makes the loop's 2 a net 1, so from i = 1 the
      // next option is read at 2.
      --i;
      continue;
    }
    if (i + 1 == argc) return Usage();
    if (option == "--http" && !httpAddress) {
      httpAddress = argv[i + 1];
    } else if (option == "--script" && !scriptGiven) {
      scriptPath = argv[i + 1];
      scriptGiven = true;
    } else if (option == "--http-tape" && !httpTapePath) {
      httpTapePath = argv[i + 1];
    } else if (option == "--tape" && !tapePath) {
      tapePath = argv[i + 1];
    } else {
      return Usage();
    }
  }

  // These two only shape the cockpit page, so without --http they are an error and not silently
  // ignored.
  if ((httpReadOnly || httpTapePath) && !httpAddress) return Usage();
#ifdef MERROW_FSIM_COCKPIT
  std::optional<sim::cockpit::LoopbackAddress> cockpitAddress;
  if (httpAddress) {
    try {
      // Parsed before any device or server is created, so that a bad address ends the start early.
      cockpitAddress = sim::cockpit::ParseLoopbackAddress(*httpAddress);
    } catch (const std::invalid_argument& error) {
      std::cerr << "fsim: --http: " << error.what() << '\n';
      return 2;
    }
  }
#else
  if (httpAddress) {
    std::cerr << "fsim: --http: this build of fsim has no cockpit page\n";
    return 2;
  }
#endif

  std::unique_ptr<sim::LineReader> reader;
  if (scriptPath == "-") {
    reader = std::make_unique<sim::LineReader>(std::cin);
  } else {
    // Binary, so that the line ends reach the reader as they stand in the file.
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
#ifdef MERROW_FSIM_COCKPIT
  std::unique_ptr<sim::cockpit::CockpitServer> cockpit;
#endif
  // The sound runs first, so that the samples passed on are those of this cycle. The cockpit does
  // not exist yet: the capture by reference lets the observer see it once it is created, and the
  // null test covers a run without --http.
  panel.SetCycleObserver([&] {
    sound->RunCycle();
#ifdef MERROW_FSIM_COCKPIT
    if (cockpit) cockpit->NoteCycle(sound->LastCycleSamples());
#endif
  });
  // The instruments' key events change the state as the simulator's controls would.
  sim::panel::AddThrottleKeyEffects(panel.keyEvents(), panel.variables());
  sim::panel::AddRadioKeys(panel.keyEvents(), panel.variables());
  sim::panel::AddCourseKeys(panel.keyEvents(), panel.variables());

  sim::Script script;
  sim::AddControlCommands(script, stopRequested);
  // One fuel system, reached through the panel's variables, is shared by the state, serve and
  // tanks commands and by the flight model.
  sim::FuelSystem& fuel = panel.variables().fuel();
  sim::AddStateCommands(script, state, stopRequested, [&fuel] { fuel.Sync(); });
  // Serving FS6MAIN can move the tank offsets to that class's table, unless a table was chosen
  // before.
  service.SetServedObserver([&fuel](const std::string& className) { fuel.ClassServed(className); });
  sim::AddServeCommand(script, service);
  sim::AddTanksCommand(script, fuel);
  sim::FlightModel model(state, fuel);
  model.SetSpeedObserver([&panel](double metresPerSecond) {
    // At 170.145 m/s this gives 170.145 / 340.29 * 20480 = 10240, half of Mach 1.
    panel.variables().SetNumber(kMachToken, metresPerSecond / kSpeedOfSoundMps * kMachOne);
  });
  sim::AddModelCommand(script, model);
  const auto files = platform::MakeSystemFiles();
  sim::panel::AddPanelCommands(script, panel, *files);
  sim::sound::AddSoundCommands(script, *sound);

  // The script's loop holds it while it runs a line or a cycle; the cockpit page's requests
  // take it too.
  std::mutex fsimLock;
  // Stays false without the page, and then no cycle thread is started.
  bool cycling = false;
#ifdef MERROW_FSIM_COCKPIT
  if (cockpitAddress) {
    cockpit =
        std::make_unique<sim::cockpit::CockpitServer>(script, panel, state, fsimLock, httpReadOnly);
    if (httpTapePath) cockpit->FollowTape(*httpTapePath);
    panel.keyEvents().SetObserver([&cockpit](const sim::panel::KeyEvent& event) {
      cockpit->NoteKeyEvent(event.eventId, event.value);
    });
    try {
      const std::uint16_t port = cockpit->Start(*cockpitAddress);
      // Only an IPv6 host contains a colon; a URL needs brackets around it to tell its colons from
      // the one before the port.
      const bool ipv6 = cockpitAddress->host.find(':') != std::string::npos;
      // Goes to standard error, because standard output carries nothing but the JSON answers.
      std::cerr << "fsim: cockpit at http://" << (ipv6 ? "[" : "") << cockpitAddress->host
                << (ipv6 ? "]" : "") << ':' << port << "/\n"
                << std::flush;
    } catch (const std::runtime_error& error) {
      std::cerr << "fsim: --http: " << error.what() << '\n';
      return 2;
    }
    cycling = true;
  }
#endif
  const auto startedAt = std::chrono::steady_clock::now();
  // Brings the model up to the present, in seconds since startedAt; the steady clock keeps changes
  // of the system time out of it. Callers hold fsimLock, because the cycle thread and the script
  // loop both run the model.
  const auto runModel = [&model, startedAt] {
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - startedAt;
    model.RunUntil(since.count());
  };
  // With the page, the update cycles run on a thread of their own, under the script's lock.
  std::thread cycles;
  // Separate from stopRequested, because the script loop also ends on quit, at the end of the
  // input or when the output closes.
  std::atomic<bool> cyclesStop{false};
  if (cycling) {
    cycles = std::thread([&] {
      std::string lastError;
      auto next = std::chrono::steady_clock::now();
      while (!cyclesStop.load()) {
        // Counted from the last deadline and not from now, so the time a cycle takes does not
        // stretch the interval: after a cycle of 10 ms the sleep is about 45.5 ms.
        next += kCycleInterval;
        std::this_thread::sleep_until(next);
        // Held to the end of the pass and released before the next sleep, so commands and page
        // requests get their turn between cycles.
        const std::lock_guard lock(fsimLock);
        runModel();
        try {
          panel.Update(1);
          lastError.clear();
        } catch (const std::exception& error) {
          // A failure that repeats at every cycle is told once; a good cycle clears the text, so
          // the same failure is told again afterwards.
          if (error.what() != lastError) std::cerr << "fsim: update: " << error.what() << '\n';
          lastError = error.what();
        }
        // A loop held up by a long command does not catch up in a burst.
        next = std::max(next, std::chrono::steady_clock::now() - kCycleInterval);
      }
    });
  }
  std::string line;
  while (!stopRequested.load() && !script.quitRequested()) {
    {
      // Released before the wait for input below, or the cycles and the page would stand still
      // while no line comes.
      const std::lock_guard lock(fsimLock);
      runModel();
    }
    // The timeout bounds the wait, so that a stop request is noticed and the model moves on about
    // every 50 ms even when no input comes.
    const auto result = reader->Next(std::chrono::milliseconds(50), line);
    if (result == sim::LineReader::Result::kEnd) break;
    if (result == sim::LineReader::Result::kTimeout) continue;
    // Here line holds the error text and not a command, so it is answered without being run.
    if (result == sim::LineReader::Result::kTooLong) {
      sim::JsonWriter tooLong;
      tooLong.BeginObject().Key("error").String(line).EndObject();
      std::cout << tooLong.text() << '\n' << std::flush;
      continue;
    }
    std::string answer;
    {
      std::unique_lock lock(fsimLock);
      // Runs before the lock may be released below, so each command starts from a model that is up
      // to date.
      runModel();
      // The waiting commands touch only the thread-safe state: the page goes on meanwhile.
      const std::string name = sim::ParseCommand(line).name;
      // A name may be added here only if its command touches nothing that fsimLock guards.
      if (name == "sleep" || name == "wait-write") lock.unlock();
      answer = script.RunLine(line);
    }
    if (answer.empty()) continue;
    // Flushed after each answer, so that a program driving fsim through a pipe gets it at once and
    // a failed write shows in the test below.
    std::cout << answer << '\n' << std::flush;
    if (!std::cout) {
      std::cerr << "fsim: standard output is closed\n";
      break;
    }
  }

  // Joined before the cockpit goes, because the cycle observer uses it from that thread. The lock
  // is free here, so a last cycle can still finish.
  cyclesStop.store(true);
  if (cycles.joinable()) cycles.join();
#ifdef MERROW_FSIM_COCKPIT
  // The script and fsimLock were passed to the cockpit but are declared after it, so at the end of
  // main they would be destroyed first.
  cockpit.reset();  // before the panel it reads
#endif
  // Requests are answered from state, so serving is stopped while the locals still exist.
  service.StopAll();
  return 0;
}
