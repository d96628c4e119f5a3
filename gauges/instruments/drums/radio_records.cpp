#include "gauges/instruments/drums/radio_records.h"

namespace merrow::drums {

gauge::FLOAT64 MERROW_GAUGE_CALL DrumAcross(gauge::MODULE_VAR*) {
  return 1.0;
}

}  // namespace merrow::drums
