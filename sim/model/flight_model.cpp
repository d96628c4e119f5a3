/*
 * Moves the simulated clock, fuel and speed forward in steps of simulated time. RunUntil turns
 * real time into such a step through the rate, and Step hands it to each part that is on. Clock
 * and speed go out as pokes into the state, while fuel and the Mach number go through the panel
 * variables.
 */
#include "sim/model/flight_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "formats/little_endian.h"

namespace merrow::sim {
namespace {

constexpr std::uint32_t kCentreFuelToken = kFuelQuantityTokens[0];
constexpr std::uint32_t kLeftFuelToken = kFuelQuantityTokens[1];
constexpr std::uint32_t kRightFuelToken = kFuelQuantityTokens[2];
constexpr double kSecondsPerHour = 3600.0;
constexpr double kGroundSpeedUnitsPerMps = 65536.0;

void PokeU8(SimState& state, std::uint32_t offset, std::uint8_t value) {
  state.Poke(offset, std::span<const std::uint8_t>(&value, 1));
}

}  // namespace

// The rate also applies to the real time since the last RunUntil, so call that first to close the
// time at the old rate.
void FlightModel::SetRate(double simulatedPerRealSecond) {
  rate_ = std::max(simulatedPerRealSecond, 0.0);
}

void FlightModel::RunUntil(double realSeconds) {
  if (lastRealSeconds_ && realSeconds > *lastRealSeconds_) {
    Step((realSeconds - *lastRealSeconds_) * rate_);
  }
  // Noted even when no time passes, so a reading that goes backwards becomes the new starting
  // point.
  lastRealSeconds_ = realSeconds;
}

void FlightModel::Step(double simulatedSeconds) {
  // Written as a negation so that a NaN is turned away too.
  if (!(simulatedSeconds > 0)) return;
  if (clockOn_) RunClock(simulatedSeconds);
  if (burnOn_) Burn(simulatedSeconds);
  if (targetSpeed_) RunSpeed(simulatedSeconds);
}

void FlightModel::SetClock(double secondsSinceMidnight) {
  clockOn_ = true;
  // Starting from 0 lets RunClock do the wrapping: 90000 seconds become 3600, which is 01:00.
  clockSeconds_ = 0.0;
  RunClock(secondsSinceMidnight);
}

void FlightModel::SetZone(int minutesFromUtc) {
  zoneMinutes_ = minutesFromUtc;
  if (clockOn_) RunClock(0.0);
}

void FlightModel::RunClock(double seconds) {
  clockSeconds_ = std::fmod(clockSeconds_ + seconds, kSecondsPerDay);
  // Only the shown time is cut to whole seconds; clockSeconds_ keeps the fraction, so short steps
  // add up.
  const auto whole = static_cast<int>(std::floor(clockSeconds_));
  const int wholeDay = static_cast<int>(kSecondsPerDay);
  // The remainder of a negative number is negative, hence the second round: 00:30 UTC in zone -60
  // gives -1800, then 84600, which is 23:30.
  const int local = ((whole + zoneMinutes_ * 60) % wholeDay + wholeDay) % wholeDay;
  PokeU8(state_, kClockHourOffset, static_cast<std::uint8_t>(whole / 3600));
  PokeU8(state_, kClockMinuteOffset, static_cast<std::uint8_t>(whole / 60 % 60));
  PokeU8(state_, kLocalHourOffset, static_cast<std::uint8_t>(local / 3600));
  PokeU8(state_, kLocalMinuteOffset, static_cast<std::uint8_t>(local / 60 % 60));
}

void FlightModel::Burn(double seconds) {
  double flow = 0.0;
  for (const std::uint32_t token : kFuelFlowTokens)
    flow += std::max(variables_.fuel().Get(token), 0.0);
  double gallons = flow * seconds / kSecondsPerHour;
  if (!(gallons > 0)) return;
  const double centre = variables_.fuel().Get(kCentreFuelToken);
  const double fromCentre = std::clamp(gallons, 0.0, std::max(centre, 0.0));
  if (fromCentre > 0) variables_.fuel().Set(kCentreFuelToken, centre - fromCentre);
  gallons -= fromCentre;
  if (!(gallons > 0)) return;
  const double left = std::max(variables_.fuel().Get(kLeftFuelToken), 0.0);
  const double right = std::max(variables_.fuel().Get(kRightFuelToken), 0.0);
  double fromLeft = std::min(left, gallons / 2);
  const double fromRight = std::min(right, gallons - fromLeft);
  // Asks the left tank again for what the right could not give. For 6 gallons with 10 left and 1
  // right, the left's share goes from 3 to 5.
  fromLeft = std::min(left, gallons - fromRight);
  if (fromLeft > 0) variables_.fuel().Set(kLeftFuelToken, left - fromLeft);
  if (fromRight > 0) variables_.fuel().Set(kRightFuelToken, right - fromRight);
}

void FlightModel::SetTargetSpeed(double metresPerSecond, double accelerationMps2) {
  speed_ = formats::LoadS32(state_.Read(kGroundSpeedOffset, 4).data()) / kGroundSpeedUnitsPerMps;
  targetSpeed_ = metresPerSecond;
  accelerationMps2_ = accelerationMps2;
}

void FlightModel::RunSpeed(double seconds) {
  const double change = accelerationMps2_ * seconds;
  // Lands on the target instead of passing it: from 9 towards 10 with a change of 2 gives 10.
  if (std::abs(*targetSpeed_ - speed_) <= change) {
    speed_ = *targetSpeed_;
  } else {
    speed_ += *targetSpeed_ > speed_ ? change : -change;
  }
  WriteSpeed();
}

void FlightModel::WriteSpeed() {
  // The speed must stay within kMostSpeedMps either way to fit; 10 m/s is 655360 units.
  const auto units = static_cast<std::int32_t>(std::lround(speed_ * kGroundSpeedUnitsPerMps));
  std::uint8_t bytes[4];
  formats::StoreU32(static_cast<std::uint32_t>(units), bytes);
  state_.Poke(kGroundSpeedOffset, bytes);
  // The speed over the water is also the airspeed the panel's Mach number shows, at sea level.
  variables_.SetNumber(kMachToken, speed_ / kSpeedOfSoundMps * kMachOne);
}

}  // namespace merrow::sim
