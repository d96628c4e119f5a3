#pragma once
// fsim's script loop: reads the script's lines, runs each under the lock (a command that
// waits without it), answers on out, and passes the model's time while it waits for a line.

#include <atomic>
#include <functional>
#include <mutex>
#include <ostream>

#include "sim/script/line_reader.h"
#include "sim/script/script.h"

namespace merrow::sim {

// Runs until the input ends, the script quits, stopRequested becomes true or out fails (told
// on log). passTime runs under the lock before each line and at least every 50 ms.
void RunScriptLoop(LineReader& reader, Script& script, std::mutex& fsimLock,
                   const std::function<void()>& passTime, const std::atomic<bool>& stopRequested,
                   std::ostream& out, std::ostream& log);

}  // namespace merrow::sim
