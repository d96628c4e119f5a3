#pragma once
// The readout: fuel flow, fuel on board, fuel used, time to empty, range and speeds on a
// nine-character text, its colour, and the low-fuel lamp and alarm. Runs on every update of
// the readout element, over plain values and the gauge's services.

#include <cstddef>
#include <cstdint>

#include "gauges/fuel/fuel_gauge_state.h"
#include "gauges/fuel/fuel_variables.h"

namespace merrow::tankwise {

inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kRed = 0x0000FF;
inline constexpr std::uint32_t kYellow = 0x00FFFF;

inline constexpr std::size_t kReadoutChars = 9;

// The readout element's fields the readout writes: the text through the host's buffer (none
// before install: then no text is written).
struct ReadoutView {
  char* text = nullptr;
  std::size_t textBytes = 0;
  std::uint32_t* colour = nullptr;
};

using TransferStepRoutine = void (*)();

struct ReadoutPorts {
  FuelVariables& variables;
  GaugeSound& sound;
  ReadoutView view;
  double& lowFuelLamp;
  TransferStepRoutine runTransferStep;  // one step of the fuel transfer while a side runs
};

// The host has looked up the three fuel quantities (kFuelQuantityTokens, in that order) just
// before. The transfer step runs last, after the page is written.
void UpdateReadout(FuelGaugeState& state, const double (&fuelQuantities)[3], ReadoutPorts& ports);

// Ground speed in whole knots from the true airspeed in whole knots and the wind.
std::int32_t ComputeGroundSpeed(std::int32_t trueAirspeed, FuelVariables& variables);

}  // namespace merrow::tankwise
