/*
 * Registers the commands that steer the script itself, as handlers that a later Run calls. Sleep
 * waits on the stop flag, quit only sets a flag on the script, and help walks the script's own
 * registry. The handlers keep references to the script and the stop flag, so both must stay where
 * they are for as long as commands can run.
 */
#include "sim/script/control_commands.h"

#include "sim/script/wait.h"

namespace merrow::sim {
namespace {

void Help(const Script& script, const Command& command, JsonWriter& json) {
  ExpectArgCount(command, 0, 0);
  json.BeginArray();
  for (const auto& [name, entry] : script.commands()) {
    json.BeginObject().Key("name").String(name).Key("description").String(entry.description);
    if (entry.locking == CommandLocking::kWithoutLock) json.Key("withoutLock").Bool(true);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

void AddControlCommands(Script& script, const std::atomic<bool>& stopRequested) {
  script.Add("sleep", "sleep SECONDS: pauses the script, the page and cycles going on",
             CommandLocking::kWithoutLock,
             [&stopRequested](const Command& command, JsonWriter& json) {
               ExpectArgCount(command, 1, 1);
               const auto duration = ParseWaitSeconds(command.args[0]);
               const bool slept = SleepUnlessStopped(duration, stopRequested);
               // Echoes the seconds as given, not the rounded wait: 0.0015 answers 0.0015 though
               // it sleeps 2 ms.
               json.Double(ParseDouble(command.args[0]));
               if (!slept) json.Key("interrupted").Bool(true);
             });
  script.Add("quit", "quit: ends the script", CommandLocking::kUnderLock,
             [&script](const Command& command, JsonWriter& json) {
               ExpectArgCount(command, 0, 0);
               script.RequestQuit();
               json.Bool(true);
             });
  script.Add("help", "help: lists every command with its description", CommandLocking::kUnderLock,
             [&script](const Command& command, JsonWriter& json) { Help(script, command, json); });
}

}  // namespace merrow::sim
