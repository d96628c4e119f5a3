/*
 * Checks a flat list of mouse rectangles and finds the child under a point. Nesting is expressed
 * by parent and end-of-parent records, which MouseRectsProblem counts and HitTest follows with a
 * stack of regions. The check belongs before the hit test, which reports no faults and simply
 * stops at a record it cannot use.
 */
#include "sim/panel/mouse_rects.h"

#include <vector>

namespace merrow::sim::panel {
namespace {

using gauge::MouseCursor;
using gauge::MOUSERECT;
using gauge::MouseRectType;
using gauge::PixelBox;
using gauge::PixelPoint;

// One open parent during the walk. containsPoint is true only if the point also lies in all the
// parents around it.
struct Region {
  PixelPoint origin;  // of the boxes inside it
  bool containsPoint = true;
};

bool WholeOfEnclosing(const PixelBox& box) {
  return box.x == 0 && box.y == 0 && box.width == 0 && box.height == 0;
}

bool Inside(PixelPoint point, PixelPoint origin, const PixelBox& box) {
  // Widened to long long so that adding an origin, an offset and a size cannot overflow int.
  const long long left = static_cast<long long>(origin.x) + box.x;
  const long long top = static_cast<long long>(origin.y) + box.y;
  // The right and bottom edges are exclusive: a box at 10 with width 20 covers 10 to 29.
  return point.x >= left && point.y >= top && point.x < left + box.width &&
         point.y < top + box.height;
}

}  // namespace

std::string MouseRectsProblem(const MOUSERECT* rects) {
  if (rects == nullptr) return "the mouse rectangle list is null";
  int openParents = 0;
  // The limit keeps a list without an end record from being read on without bound.
  for (std::size_t i = 0; i < kMaxMouseRects; ++i) {
    switch (rects[i].type) {
      case MouseRectType::kParent:
        ++openParents;
        break;
      case MouseRectType::kChild:
        break;
      case MouseRectType::kEndOfParent:
        if (openParents == 0) {
          return "mouse rectangle " + std::to_string(i) + " ends a parent that is not open";
        }
        --openParents;
        break;
      case MouseRectType::kEndOfList:
        if (openParents != 0) {
          return "the mouse rectangle list ends with " + std::to_string(openParents) +
                 " parent(s) still open";
        }
        return "";
      default:
        return "mouse rectangle " + std::to_string(i) + " has the unknown type " +
               std::to_string(static_cast<int>(rects[i].type));
    }
  }
  return "the mouse rectangle list has no end within " + std::to_string(kMaxMouseRects) +
         " records";
}

MouseHit HitTest(const MOUSERECT* rects, PixelPoint point, PixelPoint gaugeSize) {
  MouseHit hit;
  if (point.x < 0 || point.y < 0 || point.x >= gaugeSize.x || point.y >= gaugeSize.y) return hit;
  // The bottom entry stands for the whole gauge, with its origin at 0, 0, so back() is valid even
  // before the first parent.
  std::vector<Region> parents = {Region{}};
  for (std::size_t i = 0; i < kMaxMouseRects; ++i) {
    const MOUSERECT& rect = rects[i];
    const Region& enclosing = parents.back();
    switch (rect.type) {
      case MouseRectType::kParent: {
        Region region{{enclosing.origin.x + rect.box.x, enclosing.origin.y + rect.box.y},
                      enclosing.containsPoint};
        // Four zeros would otherwise make an empty box that contains no point.
        if (!WholeOfEnclosing(rect.box)) {
          region.containsPoint = region.containsPoint && Inside(point, enclosing.origin, rect.box);
        }
        if (region.containsPoint && rect.cursor != MouseCursor::kNone) hit.cursor = rect.cursor;
        // Pushed even when the point is outside, so that the matching end record removes this
        // parent and not an outer one. The reference to the enclosing region is not used after
        // this, as the push may move the entries.
        parents.push_back(region);
        break;
      }
      case MouseRectType::kChild:
        if (enclosing.containsPoint && Inside(point, enclosing.origin, rect.box)) {
          hit.child = &rect;
          if (rect.cursor != MouseCursor::kNone) hit.cursor = rect.cursor;
          // Taking off the parent's origin and then the child's offset leaves the point measured
          // from the child's top left corner.
          hit.relative = {point.x - enclosing.origin.x - rect.box.x,
                          point.y - enclosing.origin.y - rect.box.y};
          return hit;
        }
        break;
      case MouseRectType::kEndOfParent:
        // The bottom entry is never removed, which keeps back() valid.
        if (parents.size() > 1) parents.pop_back();
        break;
      default:
        return hit;
    }
  }
  return hit;
}

}  // namespace merrow::sim::panel
