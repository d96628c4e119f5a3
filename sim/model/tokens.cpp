#include "sim/model/tokens.h"

#include <fmt/format.h>

#include <limits>
#include <stdexcept>

#include "sim/model/flight_model.h"

namespace merrow::sim {
namespace {

constexpr double kU32Max = std::numeric_limits<std::uint32_t>::max();
// The flight model's fastest speed as the Mach number at sea level.
constexpr double kMostMach = kMostSpeedMps / kSpeedOfSoundMps * kMachOne;
constexpr TokenRange kFourBcdDigits{0, 0x9999};
constexpr TokenRange kLeverTravel{0, 16383};
constexpr TokenRange kDegrees{0, 360};

constexpr TokenInfo Held(std::uint32_t token, const char* name, const char* unit, TokenRange range,
                         double startValue) {
  TokenInfo info;
  info.token = token;
  info.name = name;
  info.unit = unit;
  info.range = range;
  info.startValue = startValue;
  return info;
}

constexpr TokenInfo Bcd(std::uint32_t token, const char* name, TokenDisplay display) {
  TokenInfo info = Held(token, name, "", kFourBcdDigits, 0.0);
  info.encoding = TokenEncoding::kBcd;
  info.display = display;
  return info;
}

constexpr TokenInfo Bound(std::uint32_t token, const char* name, const char* unit,
                          std::uint32_t offset, const char* type, TokenRange range) {
  TokenInfo info = Held(token, name, unit, range, 0.0);
  info.binding = OffsetBinding{offset, link::FindOffsetValueType(type)};
  return info;
}

constexpr TokenInfo Stepped(TokenInfo info, double step) {
  info.step = step;
  return info;
}

constexpr TokenInfo Flag(TokenInfo info) {
  info.display = TokenDisplay::kFlag;
  return info;
}

constexpr TokenInfo Choosing(TokenInfo info, std::span<const TokenChoice> choices) {
  info.display = TokenDisplay::kChoices;
  info.choices = choices;
  return info;
}

constexpr TokenChoice kUnitSystems[] = {{0, "US"}, {1, "metric"}};

// Ranges marked "ours" are our choice of what a flying boat sees; the others are what the
// token's coupling or the offset it lands in can take.
constexpr TokenInfo kTokens[] = {
    Held(kTickCounterToken, "tick counter, 18 a second", "ticks", {0, kU32Max}, 0.0),
    // ours: off or on, while the bound u16 offset takes any value
    Flag(Bound(kSmokeSystemToken, "smoke system on", "", 0x05D8, "u16", {0, 1})),
    // The radios' words: four BCD digits, the fields the radio keys step (radio_keys.h).
    Bcd(kAdfHundredsToUnitsToken, "ADF frequency, hundreds to units of kHz",
        TokenDisplay::kAdfFrequency),
    Bcd(kAdfThousandsAndTenthsToken, "ADF frequency, thousands and tenths of kHz",
        TokenDisplay::kAdfFrequency),
    Bcd(kComFrequencyToken, "COM frequency less its leading 1", TokenDisplay::kComFrequency),
    // ours; a step of one metre
    Stepped(Held(0x02, "ground elevation, metres x 256", "metres x 256",
                 {-500 * 256, 9000 * 256}, 0.0),
            256),
    Flag(Held(0x3C, "on the ground (or afloat): non-zero", "", {0, 1}, 1.0)),
    Held(kMachToken, "Mach number, 20480 = Mach 1", "Mach x 20480", {-kMostMach, kMostMach}, 0.0),
    Held(0x49, "altitude, metres", "metres", {-500, 20000}, 0.0),  // ours
    Held(0x56, "heading, degrees", "degrees", kDegrees, 0.0),
    Held(kCourseToken, "course set on the remote compass's course transmitter, degrees", "degrees",
         {0, 359}, 0.0),
    Held(kFuelFlowTokens[0], "engine 1 fuel flow, US gallons per hour", "US gallons per hour",
         {0, 1000}, 0.0),  // ours, as are the other engines'
    Held(kFuelFlowTokens[1], "engine 2 fuel flow, US gallons per hour", "US gallons per hour",
         {0, 1000}, 0.0),
    Held(kFuelFlowTokens[2], "engine 3 fuel flow, US gallons per hour", "US gallons per hour",
         {0, 1000}, 0.0),
    Held(kFuelFlowTokens[3], "engine 4 fuel flow, US gallons per hour", "US gallons per hour",
         {0, 1000}, 0.0),
    Held(0x10B, "number of engines", "engines", {1, 4}, 2.0),
    // The capacities: whole gallons in a u32 offset; the centre tank has no offset.
    Held(kCentreCapacityToken, "centre tank capacity, US gallons", "US gallons", {0, kU32Max}, 0.0),
    Held(kSideCapacityTokens[0], "left main tank capacity, US gallons", "US gallons", {0, kU32Max},
         300.0),
    Held(kSideCapacityTokens[1], "left auxiliary tank capacity, US gallons", "US gallons",
         {0, kU32Max}, 100.0),
    Held(kSideCapacityTokens[2], "right main tank capacity, US gallons", "US gallons", {0, kU32Max},
         300.0),
    Held(kSideCapacityTokens[3], "right auxiliary tank capacity, US gallons", "US gallons",
         {0, kU32Max}, 100.0),
    // The quantities: at most what the tanks of their side can hold.
    Held(kFuelQuantityTokens[0],
         "fuel quantity, one of the three summed as fuel on board, US gallons", "US gallons",
         {0, kU32Max}, 300.0),
    Held(kFuelQuantityTokens[1],
         "fuel quantity, one of the three summed as fuel on board, US gallons", "US gallons",
         {0, 2 * kU32Max}, 0.0),
    Held(kFuelQuantityTokens[2],
         "fuel quantity, one of the three summed as fuel on board, US gallons", "US gallons",
         {0, 2 * kU32Max}, 300.0),
    Stepped(Held(0x132, "fuel weight, pounds per US gallon", "pounds per US gallon", {0, 10}, 6.0),
            0.01),  // ours
    Choosing(Held(0x14F, "unit system: 0 US, else metric", "", {0, 1}, 0.0), kUnitSystems),
    Held(0x155, "outside air temperature, degrees Celsius", "degrees Celsius", {-60, 60},
         15.0),                                                // ours
    Held(0x157, "wind speed, knots", "knots", {0, 200}, 0.0),  // ours
    Held(0x158, "direction the wind blows from, degrees", "degrees", kDegrees, 0.0),
    // The levers' travel as the quadrant's keys hold it; a client may write reverse (below 0)
    // to the two bound s16 offsets.
    Bound(kLeverTokens[0], "engine 1 throttle lever, 0 to 16383", "", 0x088C, "s16", kLeverTravel),
    Held(kLeverTokens[1], "engine 1 middle lever of the throttle quadrant, 0 to 16383", "",
         kLeverTravel, 0.0),
    Held(kLeverTokens[2], "engine 1 outer lever of the throttle quadrant, 0 to 16383", "",
         kLeverTravel, 0.0),
    Bound(kLeverTokens[3], "engine 2 throttle lever, 0 to 16383", "", 0x0924, "s16", kLeverTravel),
    Held(kLeverTokens[4], "engine 2 middle lever of the throttle quadrant, 0 to 16383", "",
         kLeverTravel, 0.0),
    Held(kLeverTokens[5], "engine 2 outer lever of the throttle quadrant, 0 to 16383", "",
         kLeverTravel, 0.0),
};

}  // namespace

std::span<const TokenInfo> Tokens() {
  return kTokens;
}

const TokenInfo* FindToken(std::uint32_t token) {
  for (const TokenInfo& info : kTokens) {
    if (info.token == token) return &info;
  }
  return nullptr;
}

const TokenInfo& TokenOf(std::uint32_t token) {
  const TokenInfo* info = FindToken(token);
  if (info == nullptr) throw std::logic_error("token " + TokenText(token) + " is not listed");
  return *info;
}

const char* TokenDisplayName(TokenDisplay display) {
  switch (display) {
    case TokenDisplay::kNumber:
      return "number";
    case TokenDisplay::kFlag:
      return "flag";
    case TokenDisplay::kChoices:
      return "choices";
    case TokenDisplay::kComFrequency:
      return "com-frequency";
    case TokenDisplay::kAdfFrequency:
      return "adf-frequency";
  }
  throw std::logic_error("a token display with no name");
}

std::string TokenText(std::uint32_t token) {
  return fmt::format("0x{:02x}", token);
}

}  // namespace merrow::sim
