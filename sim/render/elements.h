#pragma once
// How each element kind puts its bitmap on the canvas. Transparent bitmap pixels (pure black)
// leave the canvas as it is. Positions are canvas pixels; the host adds the gauge's place.

#include <optional>

#include "sim/render/bitmap.h"
#include "sim/render/canvas.h"

namespace merrow::sim::render {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
};

// Static images and the chosen image of an icon: the bitmap's top-left corner at the point.
void DrawImage(Canvas& canvas, const PaletteBitmap& bitmap, Point topLeft);

// A needle: the bitmap turned clockwise by angleDegrees about its pivot (a pixel of the
// bitmap), which lands on the position. At 0 degrees the bitmap is drawn as it stands; the
// further point, on the axis towards the tip, only tells how far the needle reaches.
// Pixels are sampled nearest, so a quarter turn maps every pixel exactly.
void DrawNeedle(Canvas& canvas, const PaletteBitmap& bitmap, Point position, Point pivot,
                double angleDegrees);

// A slider: the bitmap moved from the position by value times scale on each axis (pixels per
// unit; positive moves right and down), rounded to whole pixels.
Point SliderTopLeft(Point position, double valueX, double scaleX, double valueY, double scaleY);

struct AxisRange {
  double min = 0;
  double max = 0;
};

// A moving image: the part of the strip under the window's opaque pixels, the window's
// top-left corner at the position. The value range of each axis maps onto the strip's travel
// on that axis (its size less the window's): min shows the strip's start, max its last frame.
// Values outside the range are held at its ends; an empty range gives no travel.
Point MovingImageOffset(const PaletteBitmap& strip, const PaletteBitmap& window, double valueX,
                        AxisRange rangeX, double valueY, AxisRange rangeY);
void DrawMovingImage(Canvas& canvas, const PaletteBitmap& strip, const PaletteBitmap& window,
                     Point position, Point stripOffset);

// An icon shows image n (0 based) of its count for the value n, truncated toward zero;
// nothing for a value outside 0 to count - 1.
std::optional<int> IconImage(double value, int imageCount);

}  // namespace merrow::sim::render
