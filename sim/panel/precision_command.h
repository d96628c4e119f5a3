#pragma once
// The script's command that leaves the x87 unit's control word as a host process might when it
// calls the modules:
//   fpu-precision 24|53|64 [nearest|down|up|zero [EXCEPTIONS]]
// the precision, the rounding (nearest unless given) and the exception masks (the control
// word's low six bits in hexadecimal, 0x3f every exception masked unless given, 0x00 none) the
// panel host calls every module with. fsim's own arithmetic keeps its own word. It answers the
// setting the modules are called with, {"fpu-precision": 53, "rounding": "down",
// "exceptions": "0x3f"}: where doubles are not computed on the x87 unit that is always
// 53, nearest and 0x3f.

#include "sim/script/script.h"

namespace merrow::sim {

void AddPrecisionCommand(Script& script);

}  // namespace merrow::sim
