#pragma once
// The course transmitter apart from the host: how card and knob turn with the course
// variable, and which key event a left click on the lower face sends.

#include <cstdint>

#include "gauges/framework/panel_contract.h"

namespace merrow::coursetx {

inline constexpr std::uint32_t kCourseToken = 0x6b;
inline constexpr std::uint32_t kCourseUpEvent = 0x10157;
inline constexpr std::uint32_t kCourseDownEvent = 0x10158;

// The knob turns this many times as far as the card, in the same direction: one full turn
// for every 10 degrees of the card.
inline constexpr double kKnobTurnsPerCardTurn = 36.0;

// The card's turn in the host's needle angle unit for the variable's value.
double CardAngle(double course);
// The knob's turn in the same unit.
double KnobAngle(double course);

// The click area around both buttons, on the face, and the buttons inside it (boxes
// relative to that area). Both send their key event on a left click and again and again
// while the button is held.
inline constexpr gauge::PixelBox kButtonsArea{10, 100, 250, 80};
inline constexpr std::uint32_t kButtonMouseFlags = gauge::kMouseLeftClick | gauge::kMouseRepeat;

struct CourseButton {
  gauge::PixelBox box;  // relative to kButtonsArea
  gauge::MouseCursor cursor;
  std::uint32_t eventId;
};

// In the order of the module's mouse rectangles.
inline constexpr CourseButton kCourseButtons[] = {
    {{140, 0, 100, 80}, gauge::MouseCursor::kDownArrow, kCourseDownEvent},
    {{0, 0, 100, 80}, gauge::MouseCursor::kUpArrow, kCourseUpEvent},
};

// The button under a point of the face, or null: the strip between the buttons and the
// face outside kButtonsArea have none.
const CourseButton* CourseButtonAt(gauge::PixelPoint onFace);

}  // namespace merrow::coursetx
