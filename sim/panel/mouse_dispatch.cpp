/*
 * Turns a mouse action on a child rectangle into key events or calls of the module's mouse
 * function, and counts them. DispatchMouse checks the rectangle's flags for the action, and
 * Deliver carries out each single event.
 */
#include "sim/panel/mouse_dispatch.h"

#include <cstdint>

#include "sim/panel/module_precision.h"

namespace merrow::sim::panel {
namespace {

int Deliver(const gauge::MOUSERECT& child, gauge::PixelPoint relative, std::uint32_t flags,
            KeyEvents& keyEvents) {
  // A key event takes precedence: when the id is nonzero the function is not called, even if one
  // is set.
  if (child.eventId != 0) {
    keyEvents.Trigger(child.eventId, 0);
    return 1;
  }
  if (child.function != nullptr) {
    // The function gets a pointer to this copy, so a change it makes does not carry over to the
    // next repeat.
    gauge::PixelPoint point = relative;
    const ModuleCall call;
    child.function(&point, flags);
    return 1;
  }
  return 0;
}

}  // namespace

int DispatchMouse(const gauge::MOUSERECT& child, gauge::PixelPoint relative, MouseAction action,
                  int repeats, KeyEvents& keyEvents) {
  int events = 0;
  switch (action) {
    case MouseAction::kClick:
      if ((child.mouseFlags & gauge::kMouseLeftClick) != 0) {
        events += Deliver(child, relative, gauge::kMouseLeftClick, keyEvents);
      }
      break;
    case MouseAction::kDrag:
      if ((child.mouseFlags & gauge::kMouseLeftDrag) != 0) {
        events += Deliver(child, relative, gauge::kMouseLeftDrag, keyEvents);
      }
      break;
    case MouseAction::kHold:
      if ((child.mouseFlags & gauge::kMouseLeftClick) != 0) {
        events += Deliver(child, relative, gauge::kMouseLeftClick, keyEvents);
        // Repeats need the click flag as well as the repeat flag. With both set and repeats at 3,
        // a hold gives 1 + 3 = 4 events.
        if ((child.mouseFlags & gauge::kMouseRepeat) != 0) {
          for (int i = 0; i < repeats; ++i) {
            events += Deliver(child, relative, gauge::kMouseLeftClick, keyEvents);
          }
        }
      }
      break;
  }
  return events;
}

}  // namespace merrow::sim::panel
