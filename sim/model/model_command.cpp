/*
 * Runs the script's `model` command: the handler applies the sub-command to the flight model, then
 * writes the model as JSON, so the reply shows the values after the change. Argument text goes
 * through small parsers and range checks that throw CommandError before a setter is called, so a
 * command they refuse changes nothing. Without arguments the model is only shown. The handler
 * holds the model by reference, so the model must outlive the handler's use.
 */
#include "sim/model/model_command.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace merrow::sim {
namespace {

// Fractions are cut, not rounded: 3725.9 becomes 3725 and reads 01:02:05. The hours are not
// wrapped at 24, so 86400 would read 24:00:00.
std::string ClockText(double secondsSinceMidnight) {
  const auto whole = static_cast<int>(std::floor(secondsSinceMidnight));
  return fmt::format("{:02}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
}

// "HH:MM" or "HH:MM:SS" as seconds since midnight.
double ParseClock(const std::string& text) {
  const CommandError error("\"" + text + "\" is no time of day (HH:MM or HH:MM:SS)");
  std::vector<int> parts;
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(':', start);
    const std::string part =
        text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // At most two characters, all digits, keeps std::stoi from failing or overflowing and shuts
    // out the signs and spaces it would accept. A trailing colon, as in "12:", leaves an empty
    // last part and is refused here too.
    if (part.empty() || part.size() > 2 || part.find_first_not_of("0123456789") != part.npos) {
      throw error;
    }
    parts.push_back(std::stoi(part));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) throw error;
  // Left-out seconds count as 0, so "07:30" is 7 * 3600 + 30 * 60 = 27000.
  parts.resize(3, 0);
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) throw error;
  return parts[0] * 3600.0 + parts[1] * 60.0 + parts[2];
}

// The sign comes from the whole value, not from the hours: -30 has 0 hours but must read -00:30.
std::string ZoneText(int minutesFromUtc) {
  const int minutes = std::abs(minutesFromUtc);
  return fmt::format("{}{:02}:{:02}", minutesFromUtc < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

// "[+|-]HH:MM" as minutes from UTC, within the zones there are.
int ParseZone(const std::string& text) {
  const CommandError error("\"" + text + "\" is no time zone ([+|-]HH:MM, -12:00 to +14:00)");
  const bool west = !text.empty() && text[0] == '-';
  const bool hasSign = !text.empty() && (text[0] == '-' || text[0] == '+');
  const std::string hhmm = hasSign ? text.substr(1) : text;
  const std::string digits = "0123456789";
  // The size is tested first, so hhmm[2] exists. The first non-digit must be at index 2, and none
  // may follow from index 3 on.
  if (hhmm.size() != 5 || hhmm.find_first_not_of(digits) != 2 || hhmm[2] != ':' ||
      hhmm.find_first_not_of(digits, 3) != std::string::npos) {
    throw error;
  }
  const int hours = std::stoi(hhmm.substr(0, 2));
  const int minutes = std::stoi(hhmm.substr(3));
  const int total = hours * 60 + minutes;
  // The minutes need their own check: "13:60" adds up to 840, the same total as "14:00", and would
  // pass on the total alone.
  if (minutes > 59 || total > (west ? kMostZoneWestMinutes : kMostZoneEastMinutes)) throw error;
  return west ? -total : total;
}

bool OnOff(const std::string& text) {
  if (text != "on" && text != "off") throw CommandError("\"" + text + "\" is not on or off");
  return text == "on";
}

// A stopped clock and a missing target speed are written as null, so their keys are present in
// every reply.
void WriteModel(const FlightModel& model, JsonWriter& json) {
  json.Bool(true).Key("rate").Double(model.rate()).Key("clock");
  if (model.clockOn()) {
    json.String(ClockText(model.clockSeconds()));
  } else {
    json.Null();
  }
  json.Key("zone").String(ZoneText(model.zoneMinutes()));
  json.Key("burn").Bool(model.burnOn()).Key("speed").Double(model.speed()).Key("target-speed");
  if (model.targetSpeed()) {
    json.Double(*model.targetSpeed());
  } else {
    json.Null();
  }
}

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
  } else if (part == "zone") {
    ExpectArgCount(command, 2, 2);
    model.SetZone(ParseZone(command.args[1]));
  } else if (part == "burn") {
    ExpectArgCount(command, 2, 2);
    model.SetBurn(OnOff(command.args[1]));
  } else if (part == "speed") {
    ExpectArgCount(command, 2, 3);
    if (command.args[1] == "off") {
      // The count check above allows a third argument for the acceleration, so "off" has to refuse
      // it here.
      if (command.args.size() == 3) throw CommandError("speed off takes nothing more");
      model.StopSpeed();
      return;
    }
    const double speed = ParseDouble(command.args[1]);
    const double acceleration =
        command.args.size() == 3 ? ParseDouble(command.args[2]) : kDefaultAccelerationMps2;
    // The magnitude is compared, so negative speeds are accepted down to the same limit.
    if (std::abs(speed) > kMostSpeedMps) throw CommandError("the speed is out of range");
    if (acceleration <= 0) throw CommandError("the acceleration must be above 0");
    model.SetTargetSpeed(speed, acceleration);
  } else {
    throw CommandError("\"" + part + "\" is none of rate, step, clock, zone, burn, speed");
  }
}

}  // namespace

void AddModelCommand(Script& script, FlightModel& model) {
  script.Add("model",
             "model [rate N|step SECONDS|clock HH:MM[:SS]|clock off|zone [+|-]HH:MM|burn on|off|"
             "speed MPS [ACCEL]|speed off]: "
             "sets the flight model, then shows it",
             CommandLocking::kUnderLock, [&model](const Command& command, JsonWriter& json) {
               RunModelCommand(model, command);
               WriteModel(model, json);
             });
}

}  // namespace merrow::sim
