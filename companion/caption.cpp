/*
 * Turns a CaptionState into one line of text: StateText picks a single state phrase, and
 * CaptionText puts the program's name before it and the notices after it.
 */
#include "companion/caption.h"

namespace merrow::companion {
namespace {

std::string StateText(const CaptionState& state) {
  // The first match wins, so a report row hides the title.
  if (state.simulatorGone) return "simulator gone: restart MerrowZevFT, or set RECONNECT=1";
  if (!state.simulatorAnswers) return "waiting for the simulator";
  if (state.reportRow) return "sending report " + std::to_string(*state.reportRow);
  if (state.aircraftServed) return "serving " + state.title;
  return "linked: aircraft '" + state.title + "' is not in MerrowZevFT.ini";
}

}  // namespace

std::string CaptionText(const CaptionState& state) {
  std::string caption = "MerrowZevFT - " + StateText(state);
  for (const std::string& notice : state.notices) caption += " | " + notice;
  return caption;
}

}  // namespace merrow::companion
