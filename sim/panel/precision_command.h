#pragma once
// The script's command that leaves the x87 unit's precision control as a host process might
// when it calls the modules:
//   fpu-precision 24|53|64    the precision the panel host calls every module with
// fsim's own arithmetic keeps its precision. It answers the precision the modules are called
// with: where doubles are not computed on the x87 unit that is always 53.

#include "sim/script/script.h"

namespace merrow::sim {

void AddPrecisionCommand(Script& script);

}  // namespace merrow::sim
