/*
 * Registers three groups of key effects on one KeyEvents object, all given the same panel
 * variables, in one call.
 */
#include "sim/model/instrument_keys.h"

#include "sim/model/course_keys.h"
#include "sim/model/radio_keys.h"
#include "sim/model/throttle_keys.h"

namespace merrow::sim {

void AddInstrumentKeyEffects(KeyEvents& keyEvents, PanelVariables& variables) {
  AddThrottleKeyEffects(keyEvents, variables);
  AddRadioKeys(keyEvents, variables);
  AddCourseKeys(keyEvents, variables);
}

}  // namespace merrow::sim
