#pragma once
// The throttle quadrant's pictures: its background, wholly transparent so that only the
// levers show, and the lever bitmaps, each a knob at the top of a metal stalk that runs down
// to the bitmap's bottom edge. The outer levers have a grey knob on a short stalk, the inner
// levers a red knob on a long stalk; the middle levers' bitmaps are wholly transparent.

#include "tools/gaugeart/art_canvas.h"

namespace merrow::tools {

struct PictureSize {
  int width = 0;
  int height = 0;
};

inline constexpr PictureSize kThrottleBackgroundSize{219, 178};
inline constexpr PictureSize kLeftOuterLeverSize{30, 60};
inline constexpr PictureSize kLeftMiddleLeverSize{34, 79};
inline constexpr PictureSize kLeftInnerLeverSize{31, 108};
inline constexpr PictureSize kRightInnerLeverSize{27, 109};
inline constexpr PictureSize kRightMiddleLeverSize{28, 81};
inline constexpr PictureSize kRightOuterLeverSize{28, 59};

// Nothing but transparent black.
RgbPicture DrawTransparent(PictureSize size);
// A grey ball knob on a short stalk.
RgbPicture DrawOuterLever(PictureSize size);
// A red grip knob across the top on a long stalk.
RgbPicture DrawInnerLever(PictureSize size);

}  // namespace merrow::tools
