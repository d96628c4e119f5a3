/*
 * Supplies the horizontal callback that the radios' drums share.
 */
#include "gauges/instruments/drums/radio_records.h"

namespace merrow::drums {

// The variable is not read, so the argument may be null.
gauge::FLOAT64 DrumAcross(gauge::MODULE_VAR*) {
  return 1.0;
}

}  // namespace merrow::drums
