#pragma once
// The script's command on the flight model:
//   model                     shows the model
//   model rate N | step SECONDS | clock HH:MM[:SS] | clock off | burn on|off |
//         speed MPS [ACCEL] | speed off
//                             sets it, then shows it

#include "sim/model/flight_model.h"
#include "sim/script/script.h"

namespace merrow::sim {

void AddModelCommand(Script& script, FlightModel& model);

}  // namespace merrow::sim
