#include "companion/caption.h"

namespace merrow::companion {

std::string CaptionText(const CaptionState& state) {
  const std::string program = "MerrowZevFT - ";
  if (!state.simulatorAnswers) return program + "waiting for the simulator";
  if (state.reportRow) return program + "sending report " + std::to_string(*state.reportRow);
  if (state.aircraftServed) return program + "serving " + state.title;
  return program + "linked, aircraft not served";
}

}  // namespace merrow::companion
