#include "gauges/instruments/adf/adf_logic.h"

#include <cmath>

namespace merrow::adf {
namespace {

constexpr double kStepPerUpdate = 0.33;
constexpr double kSettleDistance = 0.1;
constexpr double kWrapDistance = 8.0;
constexpr double kLowerZero = 10.0;  // the 0 at the strip's foot
constexpr double kJustAboveLowerZero = 9.66;

}  // namespace

DrumValues AdfTargets(std::uint32_t hundredsToUnits, std::uint32_t thousandsAndTenths) {
  return {static_cast<double>(thousandsAndTenths >> 8), drums::BcdDigit(hundredsToUnits, 8),
          drums::BcdDigit(hundredsToUnits, 4), drums::BcdDigit(hundredsToUnits, 0),
          drums::BcdDigit(thousandsAndTenths, 0)};
}

double StepAdfDrum(double& shown, double target) {
  if (shown == drums::kNotYetShown) shown = target;
  // Rolling forward from 9 to 0 goes on to the 0 at the strip's foot ...
  if (shown - target > kWrapDistance) target = kLowerZero;
  // ... which is the same picture as the 0 at its head.
  if (shown > kJustAboveLowerZero) {
    shown = 0.0;
    target = 0.0;
  }
  // Rolling back from 0 to 9 starts from just above the 0 at the foot.
  if (target - shown > kWrapDistance) shown = kJustAboveLowerZero;
  if (std::abs(target - shown) < kSettleDistance) {
    shown = target;
  } else {
    shown = drums::MoveTowards(shown, target, kStepPerUpdate);
  }
  return shown;
}

void UpdateAdfDrums(AdfDrums& drums, std::uint32_t hundredsToUnits,
                    std::uint32_t thousandsAndTenths) {
  const DrumValues targets = AdfTargets(hundredsToUnits, thousandsAndTenths);
  for (std::size_t i = 0; i < kDrumCount; ++i) {
    drums.display[i] = StepAdfDrum(drums.shown[i], targets[i]);
  }
}

}  // namespace merrow::adf
