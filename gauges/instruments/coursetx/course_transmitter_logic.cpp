/*
 * Turns a course into the angles of card and knob, and finds the button under a point of the face;
 * the functions keep no state.
 */
#include "gauges/instruments/coursetx/course_transmitter_logic.h"

namespace merrow::coursetx {
namespace {

// Left and top edges belong to the box, right and bottom edges do not: a box at 0 with width 100
// holds 0 to 99.
bool Inside(const gauge::PixelBox& box, gauge::PixelPoint point) {
  return point.x >= box.x && point.x < box.x + box.width && point.y >= box.y &&
         point.y < box.y + box.height;
}

}  // namespace

double CardAngle(double course) {
  return -course;
}

double KnobAngle(double course) {
  return course * -kKnobTurnsPerCardTurn;
}

// Button boxes are relative to the area, so the point is shifted first: (150, 100) becomes (140,
// 0), the corner of the right button. The result points into a constant table and needs no
// release.
const CourseButton* CourseButtonAt(gauge::PixelPoint onFace) {
  if (!Inside(kButtonsArea, onFace)) return nullptr;
  const gauge::PixelPoint inArea{onFace.x - kButtonsArea.x, onFace.y - kButtonsArea.y};
  for (const CourseButton& button : kCourseButtons) {
    if (Inside(button.box, inArea)) return &button;
  }
  return nullptr;
}

}  // namespace merrow::coursetx
