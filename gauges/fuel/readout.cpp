#include "gauges/fuel/readout.h"

#include <cmath>

#include "gauges/fuel/lamps.h"
#include "gauges/fuel/readout_format.h"
#include "gauges/fuel/whole_number.h"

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
  if (!(totalCapacity > 0.0)) return FuelReserve::kAmple;
  // Stored so that it is the 8-byte quotient also where the floating-point unit computes with
  // more precision: the boundaries at 5 % and 10 % are taken as 8-byte floats.
  volatile double stored = fuel / totalCapacity;
  const double fraction = stored;
  if (fraction < kLowFraction) return FuelReserve::kCritical;
  if (fraction < kReserveFraction) return FuelReserve::kLow;
  return FuelReserve::kAmple;
}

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

void WritePage(const FuelGaugeState& state, const PageValues& values, const ReadoutView& view) {
  const auto print = [&view](const char* format, std::initializer_list<std::int64_t> args) {
    FormatReadout(view.text, view.textBytes, kReadoutChars, format, args);
  };
  const bool metric = values.metric;
  const double weight = state.weightPerGallon;
  switch (state.page) {
    case 0:
      if (metric) {
        print("%5d LPH", {Litres(state.totalFlow)});
      } else {
        print("%5d GPH", {state.totalFlow});
      }
      break;
    case 1:
      if (metric) {
        print("%5d KPH", {Kilograms(state.totalFlow, weight)});
      } else {
        print("%5d PPH", {Pounds(state.totalFlow, weight)});
      }
      break;
    case 2:
      if (metric) {
        print("%5d Ltr", {Litres(values.fuel)});
      } else {
        print("%5d Gal", {values.fuel});
      }
      *view.colour = ReserveColour(values.reserve);
      break;
    case 3:
      if (metric) {
        print("%5d Kgs", {Kilograms(values.fuel, weight)});
      } else {
        print("%5d Lbs", {Pounds(values.fuel, weight)});
      }
      *view.colour = ReserveColour(values.reserve);
      break;
    case 4:
      if (metric) {
        print("%5d Ltr", {Litres(values.used)});
      } else {
        print("%5d Gal", {values.used});
      }
      break;
    case 5:
      if (metric) {
        print("%5d Kgs", {Kilograms(values.used, weight)});
      } else {
        print("%5d Lbs", {Pounds(values.used, weight)});
      }
      break;
    case 6:
      print("%2d:%02d TTE", {values.minutesLeft / 60, values.minutesLeft % 60});
      *view.colour = EnduranceColour(state.totalFlow, values.minutesLeft);
      break;
    case 8:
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
  if (state.referenceFuel == 0) state.referenceFuel = values.fuel;

  const std::int32_t engines = TruncateToInt32(variables.Stored(FuelVariable::kEngineCount));
  if (engines >= 1 && engines <= 4) {
    double flow = 0.0;
    for (std::int32_t engine = 0; engine < engines; ++engine) {
      flow += variables.LookUp(kEngineFlows[engine]);
    }
    state.totalFlow = TruncateToInt32(flow);
  }

  values.reserve = ReserveOf(values.fuel, state.totalCapacity);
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
          lamp = lamp == kLampLit ? kLampDark : kLampLit;
          state.lastBlinkTick = tick;
        }
        break;
      }
      case FuelReserve::kAmple:
        lamp = kLampDark;
        break;
    }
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

std::int32_t ComputeGroundSpeed(std::int32_t trueAirspeed, FuelVariables& variables) {
  const double wind = variables.LookUp(FuelVariable::kWindSpeed);
  if (wind == 0.0) return trueAirspeed;
  const double heading = variables.LookUp(FuelVariable::kHeading);
  const double windFrom = variables.LookUp(FuelVariable::kWindDirection);
  const double tas = trueAirspeed;
  return TruncateToInt32(
      std::sqrt(wind * wind + tas * tas -
                2.0 * wind * tas * std::cos((heading - windFrom) * kRadiansPerDegree)));
}

}  // namespace merrow::tankwise
