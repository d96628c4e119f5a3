/*
 * Moves a drum position by one fixed step up or down.
 */
#include "gauges/instruments/drums/drum_motion.h"

namespace merrow::drums {

// The step is not shortened near the target, and an equal position moves down, so the caller has
// to decide when a drum has arrived. From 9.0 towards 10.0 by 0.33 gives 9.33.
double MoveTowards(double position, double target, double step) {
  return target > position ? position + step : position - step;
}

}  // namespace merrow::drums
