#pragma once
// The simulator variables the fuel gauge reads, and the two services its logic works through:
// the host's variables and the gauge's sounds. The module glue implements both over the panel
// host; tests implement them over plain values.

#include <cstdint>

namespace merrow::tankwise {

// Each variable is named by its token.
enum class FuelVariable : std::uint32_t {
  kTickCounter = 0x0001,      // 18 ticks a second
  kGroundElevation = 0x0002,  // metres x 256
  kOnGround = 0x003C,         // non-zero on the ground
  kMach = 0x0040,             // 20480 = Mach 1
  kAltitude = 0x0049,         // metres
  kHeading = 0x0056,          // degrees
  kEngine1Flow = 0x0089,      // US gallons per hour
  kEngine2Flow = 0x00AC,
  kEngine3Flow = 0x00CF,
  kEngine4Flow = 0x00F2,
  kEngineCount = 0x010B,
  kCentreCapacity = 0x0122,  // US gallons
  kLeftMainCapacity = 0x0124,
  kLeftAuxCapacity = 0x0126,
  kRightMainCapacity = 0x012A,
  kRightAuxCapacity = 0x012C,
  kFuelWeight = 0x0132,     // pounds per US gallon
  kUnitSystem = 0x014F,     // 0 US units, else metric
  kTemperature = 0x0155,    // outside air, degrees Celsius
  kWindSpeed = 0x0157,      // knots
  kWindDirection = 0x0158,  // degrees the wind blows from
};

inline constexpr std::uint32_t TokenOf(FuelVariable variable) {
  return static_cast<std::uint32_t>(variable);
}

// The three fuel quantities the readout element's source variables carry, in element order;
// their sum is the fuel on board in US gallons.
inline constexpr std::uint32_t kFuelQuantityTokens[3] = {0x0130, 0x012F, 0x0131};

class FuelVariables {
 public:
  virtual void Initialize(FuelVariable variable) = 0;
  // Refreshes the variable from the host and returns its value.
  virtual double LookUp(FuelVariable variable) = 0;
  // The value as the host last left it, without asking the host again.
  virtual double Stored(FuelVariable variable) const = 0;

 protected:
  ~FuelVariables() = default;
};

class GaugeSound {
 public:
  // The module's sound resources.
  static constexpr std::uint32_t kLowFuelAlarm = 3000;
  static constexpr std::uint32_t kClick = 3001;
  static constexpr std::uint32_t kTransferStopped = 3002;

  virtual void Play(std::uint32_t resourceId) = 0;

 protected:
  ~GaugeSound() = default;
};

}  // namespace merrow::tankwise
