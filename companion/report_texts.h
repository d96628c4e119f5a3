#pragma once
// The German texts put into a radio report for its placeholders: the aircraft's position and
// the weather at the aircraft, composed from the raw simulator values.

#include <cstdint>
#include <string>

namespace merrow::companion {

// The high halves of the position's two 64-bit values, as the simulator gives them.
struct PositionReading {
  std::uint32_t latitude = 0;   // units of 90/10001750 degree, as two's complement: south < 0
  std::uint32_t longitude = 0;  // units of 360/2^32 degree, as two's complement: west < 0
};

struct WeatherReading {
  std::uint16_t visibilityHundredthsMile = 0;
  std::uint16_t windSpeedKnots = 0;
  std::uint16_t windDirection = 0;  // 65536 units make 360 degrees
  std::uint16_t cloudCover = 0;     // 0 clear to 65535 overcast
  std::uint16_t cloudKind = 0;      // 1 cirrus, 8 stratus, 9 cumulus
  std::uint8_t precipitationRate = 0;
  std::uint8_t precipitationKind = 0;  // 1 rain, 2 snow
};

// "Standort 53.30 N 8.15 E ": whole degrees, "." and whole minutes of each coordinate.
std::string ComposePositionText(const PositionReading& position);

// "Wind NO 3, 3/10 bedeckt, cum., leichter Regen, Sicht 10 Sm. ".
std::string ComposeWeatherText(const WeatherReading& weather);

}  // namespace merrow::companion
