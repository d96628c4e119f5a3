#pragma once
// Every key event fsim acts on: the effects of the throttle quadrant's, the radios' and the
// course transmitter's keys (throttle_keys.h, radio_keys.h, course_keys.h), registered at once.

#include "sim/model/key_events.h"
#include "sim/model/panel_variables.h"

namespace merrow::sim {

void AddInstrumentKeyEffects(KeyEvents& keyEvents, PanelVariables& variables);

}  // namespace merrow::sim
