/*
 * Registers the commands that pause and end the script, each answering through the JSON writer it
 * is handed.
 */
#include "sim/control_commands.h"

#include "sim/wait.h"

namespace merrow::sim {

// The handlers keep references, so script and stopRequested must outlive their use.
void AddControlCommands(Script& script, const std::atomic<bool>& stopRequested) {
  script.Add("sleep", [&stopRequested](const Command& command, JsonWriter& json) {
    ExpectArgCount(command, 1, 1);
    const auto duration = ParseWaitSeconds(command.args[0]);
    const bool slept = SleepUnlessStopped(duration, stopRequested);
    json.Double(ParseDouble(command.args[0]));
    if (!slept) json.Key("interrupted").Bool(true);
  });
  script.Add("quit", [&script](const Command& command, JsonWriter& json) {
    ExpectArgCount(command, 0, 0);
    script.RequestQuit();
    json.Bool(true);
  });
}

}  // namespace merrow::sim
