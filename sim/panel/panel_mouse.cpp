/*
 * Turns a mouse action at a point into key events or calls into the module. Mouse tests the
 * module's gauges in order, stops at the first with a rectangle under the point, and passes that
 * rectangle to Deliver. Problems met on the way gather in problems_, which is emptied first and
 * checked last.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/panel/mouse_rects.h"
#include "sim/panel/panel_host.h"

namespace merrow::sim::panel {

using gauge::PixelPoint;

MouseResult PanelHost::Mouse(std::string_view moduleName, MouseAction action, PixelPoint point,
                             int repeats) {
  HostedModule* module = Find(moduleName);
  if (module == nullptr)
    throw PanelError("no module named " + std::string(moduleName) + " is loaded");
  problems_.clear();
  MouseResult result;
  for (const HostedGauge& gauge : module->gauges) {
    if (!gauge.mouseRegistered || gauge.mouseRects == nullptr) continue;
    const MouseHit hit = HitTest(gauge.mouseRects, point, SizeOf(gauge));
    // A gauge can set the cursor without a child being hit; the search then goes on, and a later
    // gauge's cursor replaces this one.
    if (hit.cursor != gauge::MouseCursor::kNone) result.cursor = hit.cursor;
    if (hit.child == nullptr) continue;
    result.hit = true;
    // A copy, so a callback that edits its rectangles does not change the repeats that follow.
    const gauge::MOUSERECT child = *hit.child;
    switch (action) {
      case MouseAction::kClick:
        if ((child.mouseFlags & gauge::kMouseLeftClick) != 0) {
          result.events += Deliver(child, hit.relative, gauge::kMouseLeftClick);
        }
        break;
      case MouseAction::kDrag:
        if ((child.mouseFlags & gauge::kMouseLeftDrag) != 0) {
          result.events += Deliver(child, hit.relative, gauge::kMouseLeftDrag);
        }
        break;
      case MouseAction::kHold:
        // With the repeat flag a hold delivers once plus repeats: repeats = 3 gives 4 events.
        // Without the flag it gives 1.
        if ((child.mouseFlags & gauge::kMouseLeftClick) != 0) {
          result.events += Deliver(child, hit.relative, gauge::kMouseLeftClick);
          if ((child.mouseFlags & gauge::kMouseRepeat) != 0) {
            for (int i = 0; i < repeats; ++i) {
              result.events += Deliver(child, hit.relative, gauge::kMouseLeftClick);
            }
          }
        }
        break;
    }
    break;
  }
  // Thrown after delivery, so events already sent stay sent although the caller gets no result.
  if (!problems_.empty()) throw PanelError(problems_.front());
  return result;
}

// Returns how many events were delivered. An event id wins over a function, and a rectangle with
// neither gives 0.
int PanelHost::Deliver(const gauge::MOUSERECT& child, PixelPoint relative, std::uint32_t flags) {
  if (child.eventId != 0) {
    keyEvents_.Trigger(child.eventId, 0);
    return 1;
  }
  if (child.function != nullptr) {
    // The callback gets a pointer to this local copy, so what it writes there does not reach the
    // next repeat.
    PixelPoint point = relative;
    child.function(&point, flags);
    return 1;
  }
  return 0;
}

}  // namespace merrow::sim::panel
