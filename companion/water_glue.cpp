/*
 * Decides from speed, wind and heading whether the flaps go to full or up. Flaps tests them in
 * that order and stops at the first that fails or is absent. The previous heading is the only
 * state, and it changes only when all three readings get through.
 */
#include "companion/water_glue.h"

#include <algorithm>
#include <cmath>

namespace merrow::companion {
namespace {

constexpr double kGroundSpeedUnitsPerMetrePerSecond = 65536.0;
constexpr double kHeadingUnitsPerCircle = 4294967296.0;
constexpr double kDegreesPerCircle = 360.0;
constexpr double kLowestGlueSpeedMps = 17.0;
constexpr double kHighestGlueSpeedMps = 29.0;
constexpr unsigned kWindLimitKnots = 6;
constexpr double kHeadingToleranceDegrees = 1.0;

// To the nearest whole number, a half to the even neighbour.
double RoundHalfToEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1.0;
  // The fmod test also works below zero: -2.5 has the odd floor -3 and goes to -2.
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

double DegreesOf(std::int32_t heading) {
  return static_cast<double>(heading) * kDegreesPerCircle / kHeadingUnitsPerCircle;
}

// The shorter way round between two headings, so holding south across +-180 is no turn.
double TurnDegrees(std::int32_t heading, std::int32_t previousHeading) {
  // Headings of 179.5 and -179.5 degrees differ by 359, so the turn is 360 - 359 = 1.
  const double difference = std::fabs(DegreesOf(heading) - DegreesOf(previousHeading));
  return std::min(difference, kDegreesPerCircle - difference);
}

}  // namespace

bool WaterGlue::SpeedInBand(std::int32_t groundSpeed) {
  // Rounding to even leaves both edges out: 16.5 becomes 16 and 29.5 becomes 30.
  const double speedMps =
      RoundHalfToEven(static_cast<double>(groundSpeed) / kGroundSpeedUnitsPerMetrePerSecond);
  return speedMps >= kLowestGlueSpeedMps && speedMps <= kHighestGlueSpeedMps;
}

bool WaterGlue::Calm(std::uint16_t windKnots) {
  return windKnots < kWindLimitKnots;
}

std::int32_t WaterGlue::Flaps(const GlueReading& reading) {
  if (!SpeedInBand(reading.groundSpeed)) return kFlapsUp;
  if (!reading.windKnots || !Calm(*reading.windKnots) || !reading.heading) return kFlapsUp;
  const std::int32_t heading = *reading.heading;
  const bool held = TurnDegrees(heading, prevHeading_) < kHeadingToleranceDegrees;
  // Stored even after too large a turn, so the next test measures from here. A slow turn of less
  // than one degree between tests counts as held.
  prevHeading_ = heading;
  return held ? kFullFlaps : kFlapsUp;
}

}  // namespace merrow::companion
