#pragma once
// The script's command that leaves the x87 unit's precision control as a host process might
// before the modules are called:
//   fpu-precision 24|53|64    the precision control of the thread that runs the script
// It answers the precision now in force: where doubles are not computed on the x87 unit that
// is always 53.

#include "sim/script.h"

namespace merrow::sim {

void AddPrecisionCommand(Script& script);

}  // namespace merrow::sim
