#include "gauges/instruments/throttle/lever_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace merrow::throttle {
namespace {

// Toward zero, as a 32-bit integer; values beyond its range are held at its ends (a travel of
// no height divides by 0) and NaN gives 0.
std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), kLowest, kHighest));
}

}  // namespace

double LeverDisplayValue(double variable) {
  if (variable > kLeverDisplayTop) return kLeverDisplayTop;
  if (variable < 0.0) return 0.0;
  return variable;
}

std::int32_t LeverKeyValue(std::int32_t imageHeightPixels, double travelFactor,
                           std::int32_t pointY) {
  const double travelPixels = imageHeightPixels * travelFactor;
  const std::int32_t rowsAbove = TruncateToInt32(travelPixels - pointY);
  // A whole-number product, as wide as needed so that a far point cannot overflow it.
  const std::int64_t scaled = std::int64_t{rowsAbove} * kLeverTop;
  const std::int32_t value = TruncateToInt32(static_cast<double>(scaled) / travelPixels);
  return std::clamp(value, std::int32_t{0}, kLeverTop);
}

}  // namespace merrow::throttle
