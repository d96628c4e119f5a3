#pragma once
// The script's panel commands (MODULE is the loaded module's file name without ".gau";
// points are pixels of the module, origin at its top left):
//   load PATH [X Y]        loads a .gau and places it at X Y on the panel (by default to the
//                          right of the modules already there)
//   update [N]             N update cycles (update, generate, draw) of every module; N = 1
//   var TOKEN [VALUE]      sets a panel variable, or shows it: a decimal number, or for a
//                          frequency token its BCD word in 0x hexadecimal
//   fail KEY on|off        failure keys 1, 5, 9, 10
//   click MODULE X Y       left click
//   drag MODULE X Y        pointer moved with the left button held
//   hold MODULE X Y N      left button pressed and held: the press, then N repeats where the
//                          area repeats while held
//   keys                   key events since the last `keys`
//   render PATH            the panel as a PNG file
//   state [MODULE]         each element of the module (every module: one answer each)
// The mouse commands answer whether a child area was hit, the cursor shown there (-1 none,
// 1 up arrow, 2 down arrow, 5 hand) and how many key events and mouse functions ran.

#include "platform/files.h"
#include "sim/panel/panel_host.h"
#include "sim/script/json.h"
#include "sim/script/script.h"

namespace merrow::sim::panel {

// `render` writes its file through files.
void AddPanelCommands(Script& script, PanelHost& host, platform::Files& files);

// The fields of a `state` answer after its first key.
void WriteModuleState(const ModuleReport& report, JsonWriter& json);

// A placed module's gauge, place and size as the keys gauge, x, y, width and height.
void WritePlacement(const PlacedModule& placed, JsonWriter& json);

}  // namespace merrow::sim::panel
