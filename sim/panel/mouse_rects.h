#pragma once
// Hit-testing a gauge's mouse rectangle list. A parent's box is relative to the parent around
// it, a child's to its parent; a box of 0, 0, 0, 0 is the whole of what encloses it (the
// outer parent is the whole gauge). A child is hit when the point lies inside its box and
// inside every parent around it; the first such child in list order wins. The cursor is that
// of the innermost hit rectangle that has one.

#include <cstddef>
#include <string>

#include "gauges/framework/panel_contract.h"

namespace merrow::sim::panel {

inline constexpr std::size_t kMaxMouseRects = 4096;

// Empty when the list is well formed: known types, every end of parent closing an open
// parent, and an end of the list within kMaxMouseRects records that closes every parent.
// Otherwise what is wrong.
std::string MouseRectsProblem(const gauge::MOUSERECT* rects);

struct MouseHit {
  const gauge::MOUSERECT* child = nullptr;  // null: no child under the point
  gauge::MouseCursor cursor = gauge::MouseCursor::kNone;
  gauge::PixelPoint relative;  // the point relative to the child's box
};

// point and gaugeSize in gauge pixels; a point outside the gauge hits nothing. The list
// must be well formed.
MouseHit HitTest(const gauge::MOUSERECT* rects, gauge::PixelPoint point,
                 gauge::PixelPoint gaugeSize);

}  // namespace merrow::sim::panel
