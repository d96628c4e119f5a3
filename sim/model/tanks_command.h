#pragma once
// The script's command on the fuel system:
//   tanks [FS6MAIN|FS98MAIN]   chooses the table the tank offsets follow, or shows it

#include "sim/model/fuel_system.h"
#include "sim/script/script.h"

namespace merrow::sim {

void AddTanksCommand(Script& script, FuelSystem& fuel);

}  // namespace merrow::sim
