#pragma once
// The script's command that lays out a panel as the simulator does from the aircraft's panel
// configuration file:
//   load-panel FILE SECTION GAUGES_FOLDER
// loads the module of each gaugeNN line of the section (see panel_config.h) from the folder
// at the line's x, y, after checking that the module holds the gauge the line names. A word
// holding blanks is written in double quotes. fsim draws every gauge at the size of its
// picture: a width or height on a line that differs from it is noted in the answer.

#include "platform/files.h"
#include "sim/panel/panel_host.h"
#include "sim/script/script.h"

namespace merrow::sim::panel {

void AddPanelConfigCommand(Script& script, PanelHost& host, platform::Files& files);

}  // namespace merrow::sim::panel
