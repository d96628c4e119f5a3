#pragma once
// What GET /api/panel answers: the modules and their places; each variable the modules looked
// up with its value and how the page shows and takes it (the token table's meaning, unit,
// range, step, display, choices, and a frequency's text); the failures by key and name; the
// message line; the simulator clock and, with the flight's report times, the line that says
// when the next radio report falls due; whether the page may change anything.

#include <optional>
#include <string>
#include <vector>

#include "sim/cockpit/report_times.h"
#include "sim/model/state.h"
#include "sim/panel/panel_host.h"
#include "sim/script/json.h"

namespace merrow::sim::cockpit {

inline constexpr std::uint32_t kMessageOffset = 0x3380;
inline constexpr std::uint32_t kMessageBytes = 128;

struct PanelSources {
  panel::PanelHost& host;
  const SimState& state;
  bool readOnly = true;
  const std::optional<std::vector<ReportTime>>& reportTimes;  // none: no companion file given
};

// The message line's bytes up to its first 0.
std::string MessageText(const SimState& state);

void WritePanelDescription(const PanelSources& sources, JsonWriter& json);

}  // namespace merrow::sim::cockpit
