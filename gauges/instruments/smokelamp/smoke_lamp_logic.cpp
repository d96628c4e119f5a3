/*
 * Maps the smoke value to the hidden bit by exact comparison, so -0.0 hides and NaN shows.
 */
#include "gauges/instruments/smokelamp/smoke_lamp_logic.h"

#include "gauges/framework/panel_contract.h"

namespace merrow::smokelamp {

std::uint32_t LitLampImageFlags(double smokeValue, std::uint32_t imageFlags) {
  if (smokeValue == 0.0) return imageFlags | gauge::kImageHidden;
  return imageFlags & ~gauge::kImageHidden;
}

}  // namespace merrow::smokelamp
