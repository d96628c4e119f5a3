/*
 * Adds the script command that hands window class names to the IPC service one by one and answers
 * with the names joined by spaces.
 */
#include "sim/ipc/serve_command.h"

#include <string>

namespace merrow::sim {

// The command keeps a reference to the service, which must outlive the script's use of it.
void AddServeCommand(Script& script, IpcService& service) {
  script.Add("serve", "serve CLASS...: serves each window class, all from the same state",
             CommandLocking::kUnderLock, [&service](const Command& command, JsonWriter& json) {
               if (command.args.empty())
                 throw CommandError("takes one window class or more, got none");
               std::string served;
               for (const std::string& className : command.args) {
                 service.Serve(className);
                 served += (served.empty() ? "" : " ") + className;
               }
               json.String(served).Key("ok").Bool(true);
             });
}

}  // namespace merrow::sim
