#pragma once
// What a mouse action does on the child rectangle under the point: its key event, else its
// mouse function, for the buttons its flags take.

#include "gauges/framework/panel_contract.h"
#include "sim/model/key_events.h"

namespace merrow::sim::panel {

enum class MouseAction {
  kClick,  // the left button pressed at the point
  kDrag,   // the pointer moved to the point with the left button held
  kHold,   // pressed and held: the press, then the repeats
};

struct MouseResult {
  bool hit = false;  // a child rectangle lies under the point
  gauge::MouseCursor cursor = gauge::MouseCursor::kNone;
  int events = 0;  // key events triggered and mouse functions called
};

// relative: the point relative to the child's box. repeats counts for kHold only. Returns
// the key events triggered and mouse functions called.
int DispatchMouse(const gauge::MOUSERECT& child, gauge::PixelPoint relative, MouseAction action,
                  int repeats, KeyEvents& keyEvents);

}  // namespace merrow::sim::panel
