#pragma once
// The course transmitter's pictures: the round face (bezel, four mounting lugs, a window over
// the upper half of the dial, the legend below), the compass card seen through that window,
// the setting knob and the index mark. The card and the knob turn about the point of the face
// where the gauge pivots them; the positions below are the gauge's.

#include <string>

#include "tools/gaugeart/art_canvas.h"

namespace merrow::tools {

inline constexpr int kCourseFaceSize = 269;
inline constexpr int kCourseCardSize = 220;
inline constexpr int kCourseKnobWidth = 130;
inline constexpr int kCourseKnobHeight = 93;
inline constexpr int kCourseIndexWidth = 21;
inline constexpr int kCourseIndexHeight = 18;

// The face pixel both needles turn about, and the pivots in the card and the knob.
inline constexpr double kCoursePivotX = 131.0;
inline constexpr double kCoursePivotY = 136.0;
inline constexpr double kCourseCardPivot = 110.0;
inline constexpr double kCourseKnobPivotX = 21.0;
inline constexpr double kCourseKnobPivotY = 23.0;
inline constexpr double kCourseKnobBallX = 124.0;  // on the knob's axis, in the ball
inline constexpr double kCourseKnobBallY = 79.0;
// Where the gauge places the index mark's top left corner on the face.
inline constexpr int kCourseIndexLeft = 123;
inline constexpr int kCourseIndexTop = 5;

// The window: the part of the dial above its straight lower edge and inside its radius.
inline constexpr double kCourseWindowRadius = 106.0;
inline constexpr double kCourseWindowBottom = 134.0;

// The card's labels, clockwise from north, one every 30 degrees.
inline constexpr const char* kCourseCardLabels[] = {"N", "3",  "6",  "O", "12", "15",
                                                    "S", "21", "24", "W", "30", "33"};
inline constexpr const char* kCourseLegend = "X 10 Grad";

// The font file the lettering is drawn from (Liberation Sans Bold).
std::string CourseArtFontFile();

// Each throws std::runtime_error when the font cannot be read.
RgbPicture DrawCourseFace();
RgbPicture DrawCourseCard();
RgbPicture DrawCourseKnob();
// The index's point lies over the pivot's column, so the card's bearing under it is the
// course; the bitmap's columns right of the triangle stay transparent.
RgbPicture DrawCourseIndex();

}  // namespace merrow::tools
