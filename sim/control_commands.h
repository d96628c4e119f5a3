#pragma once
// The script's own commands:
//   sleep SECONDS    pauses the script (fractions allowed)
//   quit             ends the script

#include <atomic>

#include "sim/script.h"

namespace merrow::sim {

// A sleep ends early once stopRequested is true.
void AddControlCommands(Script& script, const std::atomic<bool>& stopRequested);

}  // namespace merrow::sim
