#pragma once
// The script's command on the IPC serving:
//   serve CLASS...   serves each window class, all from the same state

#include "sim/ipc/ipc_service.h"
#include "sim/script/script.h"

namespace merrow::sim {

void AddServeCommand(Script& script, IpcService& service);

}  // namespace merrow::sim
