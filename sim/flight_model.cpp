/*
 * Moves a simulated aircraft's clock, fuel and ground speed forward in time and writes the results
 * into the simulator state and the fuel variables. RunUntil turns real time into simulated time by
 * the rate and hands it to Step, which advances the parts that are switched on. The model command
 * calls the same setters and Step directly, then reports the model's values as JSON.
 */
#include "sim/flight_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace merrow::sim {
namespace {

constexpr std::array<std::uint32_t, 4> kFlowTokens{0x89, 0xAC, 0xCF, 0xF2};
constexpr std::uint32_t kCentreFuelToken = 0x12F;
constexpr std::uint32_t kLeftFuelToken = 0x130;
constexpr std::uint32_t kRightFuelToken = 0x131;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kGroundSpeedUnitsPerMps = 65536.0;
// The largest speed whose 16.16 fixed-point form still fits a signed 32-bit integer, just under
// 32768.
constexpr double kMostSpeedMps = std::numeric_limits<std::int32_t>::max() / 65536.0;

void PokeU8(SimState& state, std::uint32_t offset, std::uint8_t value) {
  state.Poke(offset, std::span<const std::uint8_t>(&value, 1));
}

// Drops the fraction of a second: 3661.9 gives 01:01:01.
std::string ClockText(double secondsSinceMidnight) {
  const auto whole = static_cast<int>(std::floor(secondsSinceMidnight));
  return fmt::format("{:02}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
}

// "HH:MM" or "HH:MM:SS" as seconds since midnight.
double ParseClock(const std::string& text) {
  const CommandError error("\"" + text + "\" is no time of day (HH:MM or HH:MM:SS)");
  std::vector<int> parts;
  // Cuts the text at each colon. A trailing colon, as in "12:", leaves an empty last part, which
  // is refused below.
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(':', start);
    const std::string part =
        text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // The limit of two digits also keeps std::stoi from overflowing. One digit is enough, so "7:5"
    // means 07:05, or 25500 seconds.
    if (part.empty() || part.size() > 2 || part.find_first_not_of("0123456789") != part.npos) {
      throw error;
    }
    parts.push_back(std::stoi(part));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) throw error;
  // Missing seconds become 0, so the range check and the sum can rely on three parts.
  parts.resize(3, 0);
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) throw error;
  return parts[0] * 3600.0 + parts[1] * 60.0 + parts[2];
}

bool OnOff(const std::string& text) {
  if (text != "on" && text != "off") throw CommandError("\"" + text + "\" is not on or off");
  return text == "on";
}

void WriteModel(const FlightModel& model, JsonWriter& json) {
  json.Bool(true).Key("rate").Double(model.rate()).Key("clock");
  // null tells a clock that is off from one that stands at midnight.
  if (model.clockOn()) {
    json.String(ClockText(model.clockSeconds()));
  } else {
    json.Null();
  }
  json.Key("burn").Bool(model.burnOn()).Key("speed").Double(model.speed()).Key("target-speed");
  if (model.targetSpeed()) {
    json.Double(*model.targetSpeed());
  } else {
    json.Null();
  }
}

// Arguments are checked before the model is touched, so a refused command leaves it as it was.
// Without arguments nothing changes and the caller only reports.
void RunModelCommand(FlightModel& model, const Command& command) {
  if (command.args.empty()) return;
  const std::string& part = command.args[0];
  if (part == "rate" || part == "step") {
    ExpectArgCount(command, 2, 2);
    const double value = ParseDouble(command.args[1]);
    if (value < 0) throw CommandError(part + " takes a number of 0 or more");
    if (part == "rate") {
      model.SetRate(value);
    } else {
      model.Step(value);
    }
  } else if (part == "clock") {
    ExpectArgCount(command, 2, 2);
    if (command.args[1] == "off") {
      model.StopClock();
    } else {
      model.SetClock(ParseClock(command.args[1]));
    }
  } else if (part == "burn") {
    ExpectArgCount(command, 2, 2);
    model.SetBurn(OnOff(command.args[1]));
  } else if (part == "speed") {
    ExpectArgCount(command, 2, 3);
    if (command.args[1] == "off") {
      if (command.args.size() == 3) throw CommandError("speed off takes nothing more");
      model.StopSpeed();
      return;
    }
    const double speed = ParseDouble(command.args[1]);
    const double acceleration =
        command.args.size() == 3 ? ParseDouble(command.args[2]) : kDefaultAccelerationMps2;
    // Keeps the speed within what WriteSpeed can store in four bytes, in either direction.
    if (std::abs(speed) > kMostSpeedMps) throw CommandError("the speed is out of range");
    if (acceleration <= 0) throw CommandError("the acceleration must be above 0");
    model.SetTargetSpeed(speed, acceleration);
  } else {
    throw CommandError("\"" + part + "\" is none of rate, step, clock, burn, speed");
  }
}

}  // namespace

void FlightModel::SetRate(double simulatedPerRealSecond) {
  rate_ = std::max(simulatedPerRealSecond, 0.0);
}

// The first call only notes the time, since there is no earlier one to measure from. With a rate
// of 4, calls at 10.0 and 10.5 seconds step the model by 2 seconds.
void FlightModel::RunUntil(double realSeconds) {
  if (lastRealSeconds_ && realSeconds > *lastRealSeconds_) {
    Step((realSeconds - *lastRealSeconds_) * rate_);
  }
  // Noted even when no step was made, so a time that went back becomes the new starting point.
  lastRealSeconds_ = realSeconds;
}

void FlightModel::Step(double simulatedSeconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(simulatedSeconds > 0)) return;
  if (clockOn_) RunClock(simulatedSeconds);
  if (burnOn_) Burn(simulatedSeconds);
  if (targetSpeed_) RunSpeed(simulatedSeconds);
}

void FlightModel::SetClock(double secondsSinceMidnight) {
  clockOn_ = true;
  // Starting from zero lets RunClock do both the wrap at the end of the day and the write to the
  // state, so the new time shows without waiting for a step.
  clockSeconds_ = 0.0;
  RunClock(secondsSinceMidnight);
}

void FlightModel::RunClock(double seconds) {
  clockSeconds_ = std::fmod(clockSeconds_ + seconds, kSecondsPerDay);
  // The state gets whole hours and minutes only; the seconds and their fraction stay in
  // clockSeconds_, so short steps still add up.
  const auto whole = static_cast<int>(std::floor(clockSeconds_));
  PokeU8(state_, kClockHourOffset, static_cast<std::uint8_t>(whole / 3600));
  PokeU8(state_, kClockMinuteOffset, static_cast<std::uint8_t>(whole / 60 % 60));
}

// Empties the centre tank first, then draws evenly from left and right. At a total flow of 7200
// per hour, one second takes 2 gallons; with 0.5 in the centre, 1.5 remain for the two sides.
void FlightModel::Burn(double seconds) {
  double flow = 0.0;
  for (const std::uint32_t token : kFlowTokens) flow += std::max(fuel_.Get(token), 0.0);
  double gallons = flow * seconds / kSecondsPerHour;
  if (!(gallons > 0)) return;
  const double centre = fuel_.Get(kCentreFuelToken);
  // The inner max keeps the upper bound of the clamp from falling below its lower bound when the
  // centre reads negative.
  const double fromCentre = std::clamp(gallons, 0.0, std::max(centre, 0.0));
  if (fromCentre > 0) fuel_.Set(kCentreFuelToken, centre - fromCentre);
  gallons -= fromCentre;
  if (!(gallons > 0)) return;
  const double left = std::max(fuel_.Get(kLeftFuelToken), 0.0);
  const double right = std::max(fuel_.Get(kRightFuelToken), 0.0);
  double fromLeft = std::min(left, gallons / 2);
  const double fromRight = std::min(right, gallons - fromLeft);
  // Asks the left tank again for what the right could not give. With 1.5 to take and only 0.25 on
  // the right, the left share rises from 0.75 to 1.25. When both run dry, the rest is dropped.
  fromLeft = std::min(left, gallons - fromRight);
  if (fromLeft > 0) fuel_.Set(kLeftFuelToken, left - fromLeft);
  if (fromRight > 0) fuel_.Set(kRightFuelToken, right - fromRight);
}

void FlightModel::SetTargetSpeed(double metresPerSecond, double accelerationMps2) {
  // Starts from the ground speed now in the state, so the change begins there and not at the
  // model's last value. The lowest byte comes first: 00 00 01 00 is 65536 units, or 1 metre per
  // second.
  const std::vector<std::uint8_t> bytes = state_.Read(kGroundSpeedOffset, 4);
  std::int32_t units = 0;
  for (std::size_t i = 4; i-- > 0;) units = static_cast<std::int32_t>((units << 8) | bytes[i]);
  speed_ = units / kGroundSpeedUnitsPerMps;
  targetSpeed_ = metresPerSecond;
  accelerationMps2_ = accelerationMps2;
}

void FlightModel::RunSpeed(double seconds) {
  const double change = accelerationMps2_ * seconds;
  // Lands exactly on the target when it is within one step, which prevents swinging around it.
  // From 10 towards 12 with a change of 1.5, the speed goes to 11.5 and then 12.
  if (std::abs(*targetSpeed_ - speed_) <= change) {
    speed_ = *targetSpeed_;
  } else {
    speed_ += *targetSpeed_ > speed_ ? change : -change;
  }
  // The target stays set once reached, so later steps keep writing the speed until StopSpeed.
  WriteSpeed();
}

void FlightModel::WriteSpeed() {
  const auto units = static_cast<std::int32_t>(std::lround(speed_ * kGroundSpeedUnitsPerMps));
  std::uint8_t bytes[4];
  for (std::size_t i = 0; i < 4; ++i) {
    // Shifting the unsigned form gives the two's complement bytes of a negative speed.
    bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(units) >> (8 * i));
  }
  state_.Poke(kGroundSpeedOffset, bytes);
  if (speedObserver_) speedObserver_(speed_);
}

// The command holds a reference, so the model must outlive the script's use of it.
void AddModelCommand(Script& script, FlightModel& model) {
  script.Add("model", [&model](const Command& command, JsonWriter& json) {
    RunModelCommand(model, command);
    WriteModel(model, json);
  });
}

}  // namespace merrow::sim
