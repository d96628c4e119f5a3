#pragma once
// What the program is doing, in the pilot's language: the short form in the title bar of its
// window, the full sentence inside it. The form describes its state after each tick and at
// the end of a report; the window is set anew only when that description changes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_language.h"

namespace merrow::companion {

struct CaptionState {
  // The simulator answered the last tick: the link is open and the title was read.
  bool simulatorAnswers = false;
  // The link's server went away and, without RECONNECT, the program will not link again.
  bool simulatorGone = false;
  // The title read is one of the configured aircraft.
  bool aircraftServed = false;
  // The title as the simulator gave it (Windows-1252).
  std::string title;
  // The route table's row of the report whose Morse signs are being sounded.
  std::optional<std::int32_t> reportRow;
  // Faults the pilot should mend, shown after the state while they matter.
  std::vector<std::string> notices;

  bool operator==(const CaptionState&) const = default;
};

// "MerrowZevFT - " and the state in a few words: "simulator gone", "waiting for the
// simulator", "sending report <row>", "serving the aircraft" or "aircraft not in
// MerrowZevFT.ini", followed by " - <n> notice(s)" while there are notices.
std::string CaptionText(const CaptionState& state, platform::UiLanguage language);

// The state as the window says it: what the program does and what the pilot may do about it.
std::string StateSentence(const CaptionState& state, platform::UiLanguage language);

}  // namespace merrow::companion
