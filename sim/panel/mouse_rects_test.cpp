/*
 * Tests the hit test and the list check on small hand-built rectangle lists. Parent, Child and End
 * build single records, and a list reads like nested brackets: each parent is closed by its own
 * end record and the whole by an end of list. The points are chosen at and just past the edges of
 * boxes, where an off-by-one or a wrong origin would show.
 */
#include "sim/panel/mouse_rects.h"

#include <gtest/gtest.h>

#include <vector>

namespace merrow::sim::panel {
namespace {

using gauge::MouseCursor;
using gauge::MOUSERECT;
using gauge::MouseRectType;

MOUSERECT Parent(int x, int y, int w, int h, MouseCursor cursor = MouseCursor::kNone) {
  MOUSERECT r;
  r.type = MouseRectType::kParent;
  r.box = {x, y, w, h};
  r.cursor = cursor;
  return r;
}

// The event id doubles as a label by which the tests tell which child was hit.
MOUSERECT Child(int x, int y, int w, int h, MouseCursor cursor, std::uint32_t eventId) {
  MOUSERECT r;
  r.type = MouseRectType::kChild;
  r.box = {x, y, w, h};
  r.cursor = cursor;
  r.mouseFlags = gauge::kMouseLeftClick | gauge::kMouseRepeat;
  r.eventId = eventId;
  return r;
}

// Only the type is set, since neither function reads the other fields of an end record.
MOUSERECT End(MouseRectType type) {
  MOUSERECT r;
  r.type = type;
  return r;
}

// The course transmitter's areas: an inner parent at (10, 100) holds two children.
const std::vector<MOUSERECT> kNested = {
    Parent(0, 0, 0, 0),
    Parent(10, 100, 250, 80),
    Child(140, 0, 100, 80, MouseCursor::kDownArrow, 0x10158),
    Child(0, 0, 100, 80, MouseCursor::kUpArrow, 0x10157),
    End(MouseRectType::kEndOfParent),
    End(MouseRectType::kEndOfParent),
    End(MouseRectType::kEndOfList),
};

TEST(HitTestTest, ChildBoxesAreRelativeToTheirParents) {
  struct Case {
    int x, y;
    std::uint32_t eventId;  // 0: no child
    MouseCursor cursor;
    int relativeX, relativeY;
  };
  const gauge::PixelPoint size{269, 269};
  // With the inner parent at (10, 100), the child at 140 covers x 150 to 249 and y 100 to 179, and
  // the child at 0 covers x 10 to 109. So (249, 179) is the last pixel of the first one, at 249 -
  // 10 - 140 = 99 and 179 - 100 = 79.
  for (const Case& c : {
           Case{150, 100, 0x10158, MouseCursor::kDownArrow, 0, 0},
           Case{249, 179, 0x10158, MouseCursor::kDownArrow, 99, 79},
           Case{10, 100, 0x10157, MouseCursor::kUpArrow, 0, 0},
           Case{109, 150, 0x10157, MouseCursor::kUpArrow, 99, 50},
           Case{110, 150, 0, MouseCursor::kNone, 0, 0},  // the strip between the areas
           Case{149, 150, 0, MouseCursor::kNone, 0, 0},
           Case{150, 99, 0, MouseCursor::kNone, 0, 0},   // above the inner parent
           Case{150, 180, 0, MouseCursor::kNone, 0, 0},  // below it
           Case{250, 150, 0, MouseCursor::kNone, 0, 0},
       }) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const MouseHit hit = HitTest(kNested.data(), {c.x, c.y}, size);
    // A miss has no child to read from, so the remaining checks are skipped, the cursor among
    // them.
    if (c.eventId == 0) {
      EXPECT_EQ(hit.child, nullptr);
      continue;
    }
    ASSERT_NE(hit.child, nullptr);
    EXPECT_EQ(hit.child->eventId, c.eventId);
    EXPECT_EQ(hit.cursor, c.cursor);
    EXPECT_EQ(hit.relative.x, c.relativeX);
    EXPECT_EQ(hit.relative.y, c.relativeY);
  }
}

TEST(HitTestTest, AParentLimitsItsChildrenAndTheFirstChildWins) {
  // The child reaches past its parent's box: only the part inside the parent counts.
  const std::vector<MOUSERECT> list = {
      Parent(0, 0, 0, 0),
      Parent(10, 10, 20, 20, MouseCursor::kHand),
      Child(5, 5, 40, 40, MouseCursor::kNone, 1),
      Child(0, 0, 20, 20, MouseCursor::kUpArrow, 2),
      End(MouseRectType::kEndOfParent),
      Child(0, 0, 100, 100, MouseCursor::kDownArrow, 3),
      End(MouseRectType::kEndOfParent),
      End(MouseRectType::kEndOfList),
  };
  const gauge::PixelPoint size{100, 100};
  // The parent covers 10 to 29 and its first child 15 to 54, so (20, 20) lies in both. The other
  // two children hold the point too, but come later in the list.
  const MouseHit inBoth = HitTest(list.data(), {20, 20}, size);
  ASSERT_NE(inBoth.child, nullptr);
  EXPECT_EQ(inBoth.child->eventId, 1u);
  EXPECT_EQ(inBoth.cursor, MouseCursor::kHand);  // the child has none: its parent's
  // 20 less the parent's 10 and the child's 5.
  EXPECT_EQ(inBoth.relative.x, 5);
  // (40, 40) is inside the first child's own box but beyond the parent's last pixel at 29, so the
  // search goes on to the child after that parent.
  const MouseHit outsideParent = HitTest(list.data(), {40, 40}, size);
  ASSERT_NE(outsideParent.child, nullptr);
  EXPECT_EQ(outsideParent.child->eventId, 3u);
  // 12 lies before the first child's start at 15, so the second child, which covers 10 to 29,
  // takes it.
  const MouseHit secondChild = HitTest(list.data(), {12, 12}, size);
  ASSERT_NE(secondChild.child, nullptr);
  EXPECT_EQ(secondChild.child->eventId, 2u);
  // In a gauge 100 pixels wide the last column is 99.
  EXPECT_EQ(HitTest(list.data(), {100, 50}, size).child, nullptr);  // outside the gauge
  EXPECT_EQ(HitTest(list.data(), {-1, 50}, size).child, nullptr);
}

TEST(MouseRectsProblemTest, TellsWhatIsWrongWithAList) {
  EXPECT_EQ(MouseRectsProblem(kNested.data()), "");
  const std::vector<MOUSERECT> unclosed = {Parent(0, 0, 0, 0), End(MouseRectType::kEndOfList)};
  // Only part of the message is matched, which leaves the rest of its wording free to change.
  EXPECT_NE(MouseRectsProblem(unclosed.data()).find("still open"), std::string::npos);
  // The very first record closes a parent although none has been opened.
  const std::vector<MOUSERECT> extraEnd = {End(MouseRectType::kEndOfParent),
                                           End(MouseRectType::kEndOfList)};
  EXPECT_NE(MouseRectsProblem(extraEnd.data()).find("not open"), std::string::npos);
  std::vector<MOUSERECT> unknown = {Parent(0, 0, 0, 0), End(MouseRectType::kEndOfList)};
  // The type is reported before the walk reaches the end record, so the parent left open does not
  // matter here.
  unknown[0].type = static_cast<MouseRectType>(7);
  EXPECT_NE(MouseRectsProblem(unknown.data()).find("unknown type 7"), std::string::npos);
  EXPECT_NE(MouseRectsProblem(nullptr), "");
}

}  // namespace
}  // namespace merrow::sim::panel
