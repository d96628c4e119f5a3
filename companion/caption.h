#pragma once
// The form's caption: what the program is doing, in the words the pilot reads in the title
// bar of its window. The form describes its state after each tick and at the end of a
// report; the caption is set anew only when that description changes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// "MerrowZevFT - simulator gone: restart MerrowZevFT, or set RECONNECT=1" once the link is
// lost for good, "MerrowZevFT - waiting for the simulator" while the simulator does not
// answer; otherwise "MerrowZevFT - sending report <row>" while a report is sounded,
// "MerrowZevFT - serving <title>" while a configured aircraft is loaded, and "MerrowZevFT -
// linked: aircraft '<title>' is not in MerrowZevFT.ini" for any other aircraft. Each notice
// follows as " | <notice>".
std::string CaptionText(const CaptionState& state);

}  // namespace merrow::companion
