/*
 * Builds the light switches by passing one 16-bit word through the same bit helper twice, once for
 * each engine, so the second call keeps what the first one changed.
 */
#include "companion/engine_lights.h"

namespace merrow::companion {
namespace {

constexpr std::uint16_t kEngine1LightBit = 0x0010;
constexpr std::uint16_t kEngine2LightBit = 0x0002;

std::uint16_t WithBit(std::uint16_t switches, std::uint16_t bit, bool on) {
  // The operators promote to int, so ~bit has high bits set; the cast brings the result back to 16
  // bits.
  return static_cast<std::uint16_t>(on ? switches | bit : switches & ~bit);
}

}  // namespace

std::uint16_t EngineLights(const EngineLightsReading& reading) {
  std::uint16_t switches = reading.lightSwitches;
  switches = WithBit(switches, kEngine1LightBit, reading.fuelFlow1 != 0.0);
  switches = WithBit(switches, kEngine2LightBit, reading.fuelFlow2 != 0.0);
  return switches;
}

}  // namespace merrow::companion
