// fsim's script over arbitrary lines: every command that touches nothing outside the process
// (the state's, the tanks', the panel's over an in-memory module loader and files, and the
// control commands with fsim asked to stop, so that no sleep or wait lasts). No serve (sockets)
// and no tape (files). Every answer must be JSON objects, one per line, whose first key is the
// command's name or "error".

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/fake/fake_files.h"
#include "platform/fake/fake_module_loader.h"
#include "platform/fake/fake_resources.h"
#include "sim/model/fuel_system.h"
#include "sim/model/state.h"
#include "sim/model/state_commands.h"
#include "sim/model/tanks_command.h"
#include "sim/panel/panel_commands.h"
#include "sim/panel/panel_host.h"
#include "sim/render/text_rasterizer.h"
#include "sim/script/control_commands.h"
#include "sim/script/script.h"

namespace {

constexpr std::size_t kMostLines = 64;

void CheckAnswer(const merrow::sim::Command& command, const std::string& answer) {
  std::size_t start = 0;
  while (start < answer.size()) {
    std::size_t end = answer.find('\n', start);
    if (end == std::string::npos) end = answer.size();
    const auto object = nlohmann::ordered_json::parse(answer.substr(start, end - start));
    if (!object.is_object() || object.empty()) std::abort();
    const std::string& key = object.begin().key();
    if (key != "error" && key != command.name) std::abort();
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace merrow;
  sim::SimState state;
  platform::FakeResources resources;
  platform::FakeModuleLoader loader;
  const auto fonts = sim::render::MakeBuiltinTextRasterizer();
  sim::panel::PanelHost host(state, resources, *fonts, loader);
  platform::FakeFiles files;
  const std::atomic<bool> stopRequested{true};

  sim::Script script;
  sim::AddControlCommands(script, stopRequested);
  sim::FuelSystem& fuel = host.variables().fuel();
  sim::AddStateCommands(script, state, stopRequested, [&fuel] { fuel.Sync(); });
  sim::AddTanksCommand(script, fuel);
  sim::panel::AddPanelCommands(script, host, files);

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (std::size_t lines = 0; start < text.size() && lines < kMostLines; ++lines) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line(text.substr(start, end - start));
    start = end + 1;
    const std::string answer = script.RunLine(line);
    CheckAnswer(sim::ParseCommand(line), answer);
    if (script.quitRequested()) break;
  }
  return 0;
}
