#pragma once
// The small flight model fsim runs when its script asks: the simulator clock, the fuel the
// engines burn and the speed over the water. Every part is off until the script turns it on
// (`model ...`), so a script that never says `model` sees a state that changes only by what
// it and the clients write.
//
// The model has one time of its own, in simulated seconds. It passes `rate` simulated seconds
// for every real second fsim runs (fsim advances it between script commands and at least
// every 50 ms while it waits for a line), and `model step SECONDS` passes it at once. The
// parts follow that time:
//
//   clock   0x023B hour (u8) and 0x023C minute (u8) of the simulator's UTC (Zulu) time, and
//           0x0238 hour and 0x0239 minute of its local time, the UTC time moved by the model's
//           time zone (`model zone [+|-]HH:MM`, from -12:00 to +14:00, 0 until set); the
//           seconds are kept by the model. Each goes round at midnight. Set the UTC time with
//           `model clock HH:MM[:SS]`, which also turns the clock on; `model clock off` stops
//           it where it stands.
//   burn    the engines' fuel flow (the flow tokens 0x89, 0xAC, 0xCF, 0xF2 as the fuel system
//           shows them, so a failed engine or empty tanks burn nothing) times the time passed,
//           in US gallons, taken from the centre tank (token 0x12F) while it holds fuel, then
//           half from each side (0x130, 0x131); a side that cannot give its half leaves the
//           rest to the other. Tanks never go below empty.
//   speed   the speed over the water at 0x02B4 (s32, 1/65536 m/s) moves towards the speed set
//           with `model speed MPS [ACCEL]` at ACCEL m/s per second (2 unless given), and the
//           Mach number token 0x40 shows each new value as the airspeed at sea level
//           (340.29 m/s = Mach 1, 20480). `model speed off` leaves the offset as it stands.

#include <cstdint>
#include <optional>

#include "sim/model/panel_variables.h"
#include "sim/model/state.h"

namespace merrow::sim {

inline constexpr std::uint32_t kClockHourOffset = 0x023B;  // UTC
inline constexpr std::uint32_t kClockMinuteOffset = 0x023C;
inline constexpr std::uint32_t kLocalHourOffset = 0x0238;
inline constexpr std::uint32_t kLocalMinuteOffset = 0x0239;
inline constexpr int kMostZoneWestMinutes = 12 * 60;
inline constexpr int kMostZoneEastMinutes = 14 * 60;
inline constexpr std::uint32_t kGroundSpeedOffset = 0x02B4;
inline constexpr double kDefaultAccelerationMps2 = 2.0;
inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kSpeedOfSoundMps = 340.29;
// The most the speed's s32 offset holds, either way.
inline constexpr double kMostSpeedMps = 2147483647 / 65536.0;

class FlightModel {
 public:
  // The fuel is the variables' fuel system; the Mach number is one of the variables.
  FlightModel(SimState& state, PanelVariables& variables) : state_(state), variables_(variables) {}

  // Simulated seconds per real second, from 0 (the model stands) up.
  void SetRate(double simulatedPerRealSecond);
  double rate() const { return rate_; }

  // Passes the real seconds since the last call, times the rate (the first call only notes
  // the time). Clock: a steady clock's reading in seconds.
  void RunUntil(double realSeconds);
  // Passes the simulated seconds at once (at least 0).
  void Step(double simulatedSeconds);

  // UTC seconds since midnight, written to both clocks' offsets at once, and the clock running.
  void SetClock(double secondsSinceMidnight);
  // Local time less UTC, in minutes; a running clock shows the new local time at once.
  void SetZone(int minutesFromUtc);
  int zoneMinutes() const { return zoneMinutes_; }
  void StopClock() { clockOn_ = false; }
  bool clockOn() const { return clockOn_; }
  double clockSeconds() const { return clockSeconds_; }

  void SetBurn(bool on) { burnOn_ = on; }
  bool burnOn() const { return burnOn_; }

  // The speed the model moves towards; it starts from what 0x02B4 holds now.
  void SetTargetSpeed(double metresPerSecond, double accelerationMps2);
  void StopSpeed() { targetSpeed_.reset(); }
  std::optional<double> targetSpeed() const { return targetSpeed_; }
  double speed() const { return speed_; }

 private:
  void RunClock(double seconds);
  void Burn(double seconds);
  void RunSpeed(double seconds);
  void WriteSpeed();

  SimState& state_;
  PanelVariables& variables_;
  double rate_ = 1.0;
  std::optional<double> lastRealSeconds_;
  bool clockOn_ = false;
  double clockSeconds_ = 0.0;
  int zoneMinutes_ = 0;
  bool burnOn_ = false;
  std::optional<double> targetSpeed_;
  double accelerationMps2_ = kDefaultAccelerationMps2;
  double speed_ = 0.0;
};

}  // namespace merrow::sim
