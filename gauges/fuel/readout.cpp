/*
 * Turns three fuel quantities and the aircraft's variables into a short text, its colour, and the
 * low-fuel lamp and alarm. UpdateReadout gathers the figures into a PageValues, whichever page is
 * shown, and WritePage then prints the selected page. Total flow, the reference fuel and the last
 * alarm and blink ticks live in FuelGaugeState and so carry over between updates.
 */
#include "gauges/fuel/readout.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "gauges/fuel/lamps.h"
#include "gauges/fuel/readout_format.h"
#include "gauges/fuel/whole_number.h"
#include "maths/cosine.h"

namespace merrow::tankwise {
namespace {

constexpr double kLitresPerGallon = 3.785;
constexpr double kKilogramsPerPound = 0.453;
constexpr double kKnotsPerRootKelvinMach = 0.001903286;  // Mach in the raw scale, 20480 = 1
constexpr double kZeroCelsiusKelvin = 273.15;
constexpr double kRadiansPerDegree = 0.017453292519944444;
constexpr double kLowFraction = 0.05;
constexpr double kReserveFraction = 0.1;
constexpr std::int64_t kAlarmRepeatTicks = 1080;
constexpr std::int64_t kBlinkTicks = 18;

constexpr FuelVariable kEngineFlows[] = {FuelVariable::kEngine1Flow, FuelVariable::kEngine2Flow,
                                         FuelVariable::kEngine3Flow, FuelVariable::kEngine4Flow};

enum class FuelReserve { kAmple, kLow, kCritical };

// Without a capacity there is no fraction of it, and so no low-fuel condition.
FuelReserve ReserveOf(std::int32_t fuel, double totalCapacity) {
  // The negated test also catches a NaN capacity. With a capacity of 200, 9 is critical (0.045),
  // 10 is low (0.05) and 20 is ample (0.1).
  if (!(totalCapacity > 0.0)) return FuelReserve::kAmple;
  const double fraction = fuel / totalCapacity;
  if (fraction < kLowFraction) return FuelReserve::kCritical;
  if (fraction < kReserveFraction) return FuelReserve::kLow;
  return FuelReserve::kAmple;
}

// True once more than interval ticks have gone by: for the blink, 18 is too early and 19 is
// enough. A counter that has gone backwards counts as passed; otherwise the alarm would stay
// silent until it caught up. The 64-bit subtraction cannot overflow.
bool TicksPassed(std::int32_t now, std::int32_t last, std::int64_t interval) {
  const std::int64_t passed = std::int64_t{now} - last;
  return passed > interval || passed < 0;
}

std::uint32_t ReserveColour(FuelReserve reserve) {
  switch (reserve) {
    case FuelReserve::kCritical:
      return kRed;
    case FuelReserve::kLow:
      return kYellow;
    case FuelReserve::kAmple:
      break;
  }
  return kWhite;
}

// Without flow minutesLeft is still 0, which would show red but for the first test. 30 minutes is
// red, 31 to 60 yellow, 61 white.
std::uint32_t EnduranceColour(std::int32_t totalFlow, std::int64_t minutesLeft) {
  if (totalFlow <= 0) return kWhite;
  if (minutesLeft <= 30) return kRed;
  if (minutesLeft <= 60) return kYellow;
  return kWhite;
}

struct PageValues {
  std::int32_t fuel = 0;
  std::int64_t used = 0;
  std::int64_t minutesLeft = 0;
  std::int32_t trueAirspeed = 0;
  std::int32_t groundSpeed = 0;
  bool metric = false;
  FuelReserve reserve = FuelReserve::kAmple;
};

std::int64_t Litres(std::int64_t gallons) {
  return TruncateToInt32(static_cast<double>(gallons) * kLitresPerGallon);
}
std::int64_t Pounds(std::int64_t gallons, double weightPerGallon) {
  return TruncateToInt32(static_cast<double>(gallons) * weightPerGallon);
}
std::int64_t Kilograms(std::int64_t gallons, double weightPerGallon) {
  return TruncateToInt32(static_cast<double>(gallons) * weightPerGallon * kKilogramsPerPound);
}

enum class Amount { kFlow, kFuel, kUsed };
enum class Measure { kVolume, kWeight };

// Pages 0 to 5: an amount of fuel in US gallons, shown as a volume or a weight.
struct AmountPage {
  Amount amount;
  Measure measure;
  const char* usFormat;
  const char* metricFormat;
  bool reserveColour;
};

// Indexed by page number, so the row order matters. Five digits, a space and three letters fill
// the nine characters.
constexpr AmountPage kAmountPages[] = {
    {Amount::kFlow, Measure::kVolume, "%5d GPH", "%5d LPH", false},
    {Amount::kFlow, Measure::kWeight, "%5d PPH", "%5d KPH", false},
    {Amount::kFuel, Measure::kVolume, "%5d Gal", "%5d Ltr", true},
    {Amount::kFuel, Measure::kWeight, "%5d Lbs", "%5d Kgs", true},
    {Amount::kUsed, Measure::kVolume, "%5d Gal", "%5d Ltr", false},
    {Amount::kUsed, Measure::kWeight, "%5d Lbs", "%5d Kgs", false},
};

std::int64_t GallonsOf(Amount amount, const FuelGaugeState& state, const PageValues& values) {
  switch (amount) {
    case Amount::kFlow:
      return state.totalFlow;
    case Amount::kFuel:
      return values.fuel;
    case Amount::kUsed:
      break;
  }
  return values.used;
}

std::int64_t Shown(const AmountPage& page, std::int64_t gallons, bool metric, double weight) {
  if (page.measure == Measure::kVolume) return metric ? Litres(gallons) : gallons;
  return metric ? Kilograms(gallons, weight) : Pounds(gallons, weight);
}

void WritePage(const FuelGaugeState& state, const PageValues& values, const ReadoutView& view) {
  const auto print = [&view](const char* format, std::initializer_list<std::int64_t> args) {
    // The colour is still written when the text is skipped.
    if (view.text == nullptr || view.textBytes == 0) return;  // no buffer from the host yet
    FormatReadout(view.text, view.textBytes, kReadoutChars, format, args);
  };
  if (state.page >= 0 && static_cast<std::size_t>(state.page) < std::size(kAmountPages)) {
    const AmountPage& page = kAmountPages[state.page];
    const std::int64_t gallons = GallonsOf(page.amount, state, values);
    print(values.metric ? page.metricFormat : page.usFormat,
          {Shown(page, gallons, values.metric, state.weightPerGallon)});
    if (page.reserveColour) *view.colour = ReserveColour(values.reserve);
    return;
  }
  switch (state.page) {
    case 6:
      // 135 minutes print as " 2:15 TTE".
      print("%2d:%02d TTE", {values.minutesLeft / 60, values.minutesLeft % 60});
      *view.colour = EnduranceColour(state.totalFlow, values.minutesLeft);
      break;
    case 8:
      // Multiplying first keeps part hours: 120 knots for 135 minutes give 270, where taking 135 /
      // 60 first would give 240.
      print("%5d NM ", {(values.groundSpeed * values.minutesLeft) / 60});
      break;
    case 9:
      print("%5d TAS", {values.trueAirspeed});
      break;
    case 10:
      print("%5d GS ", {values.groundSpeed});
      break;
    default:  // page 7 is never selected and has no text
      break;
  }
}

}  // namespace

void UpdateReadout(FuelGaugeState& state, const double (&fuelQuantities)[3], ReadoutPorts& ports) {
  FuelVariables& variables = ports.variables;
  *ports.view.colour = kWhite;
  PageValues values;
  values.fuel = TruncateToInt32(fuelQuantities[0] + fuelQuantities[1] + fuelQuantities[2]);
  // Zero stands for no reference yet. With empty tanks it stays 0 until an update finds fuel.
  if (state.referenceFuel == 0) state.referenceFuel = values.fuel;

  const std::int32_t engines = TruncateToInt32(variables.Stored(FuelVariable::kEngineCount));
  // The range check keeps the index inside kEngineFlows. With any other engine count the last
  // total flow stays in force.
  if (engines >= 1 && engines <= 4) {
    double flow = 0.0;
    for (std::int32_t engine = 0; engine < engines; ++engine) {
      flow += variables.LookUp(kEngineFlows[engine]);
    }
    state.totalFlow = TruncateToInt32(flow);
  }

  values.reserve = ReserveOf(values.fuel, state.totalCapacity);
  // Without flow the lamp keeps its last state, no alarm sounds and minutesLeft stays 0; the test
  // also guards the division below.
  if (state.totalFlow > 0) {
    double& lamp = ports.lowFuelLamp;
    switch (values.reserve) {
      case FuelReserve::kCritical: {
        lamp = kLampLit;
        const std::int32_t tick = TruncateToInt32(variables.LookUp(FuelVariable::kTickCounter));
        if (TicksPassed(tick, state.lastAlarmTick, kAlarmRepeatTicks)) {
          ports.sound.Play(GaugeSound::kLowFuelAlarm);
          state.lastAlarmTick = tick;
        }
        break;
      }
      case FuelReserve::kLow: {
        const std::int32_t tick = TruncateToInt32(variables.LookUp(FuelVariable::kTickCounter));
        if (TicksPassed(tick, state.lastBlinkTick, kBlinkTicks)) {
          // Low fuel blinks the lamp, while critical fuel holds it lit.
          lamp = lamp == kLampLit ? kLampDark : kLampLit;
          state.lastBlinkTick = tick;
        }
        break;
      }
      case FuelReserve::kAmple:
        lamp = kLampDark;
        break;
    }
    // Widened because fuel * 60 overflows 32 bits above 35791394. 90 gallons at 40 per hour give
    // 135 minutes.
    values.minutesLeft = (std::int64_t{values.fuel} * 60) / state.totalFlow;
  }

  const double mach = variables.LookUp(FuelVariable::kMach);
  const double temperature = variables.LookUp(FuelVariable::kTemperature);
  values.trueAirspeed =
      TruncateToInt32(std::sqrt(temperature + kZeroCelsiusKelvin) * mach * kKnotsPerRootKelvinMach);
  values.groundSpeed = ComputeGroundSpeed(values.trueAirspeed, variables);
  values.metric = variables.LookUp(FuelVariable::kUnitSystem) != 0.0;
  values.used = std::int64_t{state.referenceFuel} - values.fuel;
  WritePage(state, values, ports.view);
  if (state.transferLeft || state.transferRight) ports.runTransferStep();
}

// Solves the wind triangle with the law of cosines. At 120 knots of airspeed and 20 of wind, an
// angle of 0 (headwind) gives 100 and 180 (tailwind) gives 140. In still air the airspeed is
// returned before heading and direction are looked up.
std::int32_t ComputeGroundSpeed(std::int32_t trueAirspeed, FuelVariables& variables) {
  const double wind = variables.LookUp(FuelVariable::kWindSpeed);
  if (wind == 0.0) return trueAirspeed;
  const double heading = variables.LookUp(FuelVariable::kHeading);
  const double windFrom = variables.LookUp(FuelVariable::kWindDirection);
  const double tas = trueAirspeed;
  return TruncateToInt32(
      std::sqrt(wind * wind + tas * tas -
                2.0 * wind * tas * maths::Cosine((heading - windFrom) * kRadiansPerDegree)));
}

}  // namespace merrow::tankwise
