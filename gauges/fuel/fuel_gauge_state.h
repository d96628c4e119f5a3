#pragma once
// The fuel gauge's one state record, shared by the readout, the buttons and the fuel transfer.

#include <cstdint>

namespace merrow::tankwise {

struct FuelGaugeState {
  std::int32_t page = 0;           // the readout page, 0 to 10 (7 is never selected)
  std::int32_t referenceFuel = 0;  // whole US gallons at the last reset; 0: the next update sets it
  std::int32_t totalFlow = 0;      // whole US gallons per hour of all engines
  std::int32_t lastAlarmTick = 0;
  std::int32_t lastBlinkTick = 0;
  bool linkAvailable = false;
  bool transferLeft = false;
  bool transferRight = false;
  bool refuelling = false;
  bool hasMainTanks = false;
  bool hasAuxTanks = false;
  double weightPerGallon = 0.0;  // pounds per US gallon
  double totalCapacity = 0.0;    // US gallons
  bool initialisationPending = true;
};

}  // namespace merrow::tankwise
