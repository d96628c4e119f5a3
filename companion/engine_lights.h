#pragma once
// The engine-running lights: each engine's bit of the simulator's light switches is on
// exactly while its fuel flow is not zero; every other bit stays as it was.

#include <cstdint>

namespace merrow::companion {

struct EngineLightsReading {
  double fuelFlow1 = 0.0;  // pounds per hour; any value but zero (a NaN too) is running
  double fuelFlow2 = 0.0;
  std::uint16_t lightSwitches = 0;
};

// The light switches to write back.
std::uint16_t EngineLights(const EngineLightsReading& reading);

}  // namespace merrow::companion
