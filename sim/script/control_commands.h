#pragma once
// The script's own commands:
//   sleep SECONDS    pauses the script (fractions allowed), without the lock
//   quit             ends the script
//   help             lists every command with its description

#include <atomic>

#include "sim/script/script.h"

namespace merrow::sim {

// A sleep ends early once stopRequested is true.
void AddControlCommands(Script& script, const std::atomic<bool>& stopRequested);

}  // namespace merrow::sim
