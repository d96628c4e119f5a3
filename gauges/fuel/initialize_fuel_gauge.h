#pragma once
// The fuel gauge's one-time initialisation: its variables, the values that do not change in
// flight, the probe of the simulator link, and the lamps.

#include "gauges/fuel/fuel_gauge_state.h"
#include "gauges/fuel/fuel_variables.h"
#include "gauges/fuel/lamps.h"

namespace merrow::tankwise {

using LinkProbe = bool (*)();

void InitializeFuelGauge(FuelGaugeState& state, FuelVariables& variables, const GaugeLamps& lamps,
                         LinkProbe probeSimulatorLink);

}  // namespace merrow::tankwise
