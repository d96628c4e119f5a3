/*
 * Registers the gauge's variables with the host, copies the values that stay fixed into the state,
 * probes the simulator link and sets the lamps. Each variable is initialised before its first
 * lookup.
 */
#include "gauges/fuel/initialize_fuel_gauge.h"

#include "gauges/fuel/pages.h"

namespace merrow::tankwise {

void InitializeFuelGauge(FuelGaugeState& state, FuelVariables& variables, const GaugeLamps& lamps,
                         LinkProbe probeSimulatorLink) {
  for (const FuelVariable variable :
       {FuelVariable::kTickCounter, FuelVariable::kEngine1Flow, FuelVariable::kEngine2Flow,
        FuelVariable::kEngine3Flow, FuelVariable::kEngine4Flow, FuelVariable::kHeading,
        FuelVariable::kWindSpeed, FuelVariable::kWindDirection, FuelVariable::kMach,
        FuelVariable::kTemperature, FuelVariable::kAltitude, FuelVariable::kGroundElevation,
        FuelVariable::kOnGround, FuelVariable::kEngineCount}) {
    variables.Initialize(variable);
  }
  // The result is dropped on purpose: the lookup refreshes the host's value, which Stored can then
  // return without asking again.
  variables.LookUp(FuelVariable::kEngineCount);
  variables.Initialize(FuelVariable::kUnitSystem);
  variables.Initialize(FuelVariable::kFuelWeight);
  state.weightPerGallon = variables.LookUp(FuelVariable::kFuelWeight);

  const auto capacity = [&variables](FuelVariable variable) {
    variables.Initialize(variable);
    return variables.LookUp(variable);
  };
  const double centre = capacity(FuelVariable::kCentreCapacity);
  const double leftMain = capacity(FuelVariable::kLeftMainCapacity);
  const double leftAux = capacity(FuelVariable::kLeftAuxCapacity);
  const double rightMain = capacity(FuelVariable::kRightMainCapacity);
  const double rightAux = capacity(FuelVariable::kRightAuxCapacity);
  // The left side alone decides which tank kinds exist; the right capacities count only towards
  // the total.
  state.hasMainTanks = leftMain > 0.0;
  state.hasAuxTanks = leftAux > 0.0;
  state.totalCapacity = rightAux + rightMain + centre + leftAux + leftMain;

  state.linkAvailable = probeSimulatorLink();

  *lamps.lowFuel = kLampDark;
  *lamps.transfer = kLampDark;
  // All page lamps go dark first, so that only the one for state.page is lit afterwards.
  for (double* lamp : lamps.page) *lamp = kLampDark;
  LightPageLamp(state, lamps);
}

}  // namespace merrow::tankwise
