// The drawing routines clip and skip what cannot show; these tests hold them to the plain
// pixel-by-pixel forms, which visit every pixel and decide each one alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "sim/render/elements.h"
#include "sim/render/test_bitmaps.h"

namespace merrow::sim::render {
namespace {

const std::map<char, Pixel> kColours = {
    {'r', {255, 0, 0, 255}}, {'w', {255, 255, 255, 255}}, {'g', {0, 160, 0, 255}}};
// No bitmap colour equals this background, so a pixel drawn by mistake or left out always shows.
constexpr Pixel kBlue{0, 0, 255, 255};

// A needle with holes, a tip and an uneven edge: 5 wide, 9 high.
const std::vector<std::string> kNeedle = {"..w..", ".rwr.", ".r.r.", "..r..", "..r..",
                                          "..g..", ".ggg.", "r.g.r", "rrrrr"};
const std::vector<std::string> kStrip = {"rgwrgwrg", "gwrgwrgw", "wrgwrgwr", "rgwrgwrg",
                                         "gwr..rgw"};
const std::vector<std::string> kWindow = {"w.w", "www", ".w."};

// No clipping is needed here, because Set ignores points outside the canvas.
void ReferenceImage(Canvas& canvas, const PaletteBitmap& bitmap, Point topLeft) {
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      if (bitmap.Opaque(x, y)) canvas.Set(topLeft.x + x, topLeft.y + y, bitmap.At(x, y));
    }
  }
}

// Works backwards: each canvas pixel is turned back by the angle around position to find the
// bitmap pixel it shows, so the turned picture has no gaps. With y pointing down, positive angles
// turn clockwise: at 90 degrees the pixel just above the pivot appears just right of position.
void ReferenceNeedle(Canvas& canvas, const PaletteBitmap& bitmap, Point position, Point pivot,
                     double angleDegrees) {
  const double quarters = angleDegrees / 90.0;
  double cos = 0, sin = 0;
  // Whole quarter turns take exact values from the table, as the library's cosine of a rounded pi
  // / 2 is a tiny number and not 0.
  if (quarters == std::floor(quarters)) {
    static constexpr std::array<std::array<double, 2>, 4> kQuarters = {
        {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    // The remainder of a negative number is negative or zero, hence the added 4: -270 degrees is
    // -3 quarters, which gives 1, the same as 90 degrees.
    const auto quarter = (static_cast<long long>(quarters) % 4 + 4) % 4;
    cos = kQuarters[static_cast<std::size_t>(quarter)][0];
    sin = kQuarters[static_cast<std::size_t>(quarter)][1];
  } else {
    cos = std::cos(angleDegrees * std::numbers::pi / 180.0);
    sin = std::sin(angleDegrees * std::numbers::pi / 180.0);
  }
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const double dx = x - position.x;
      const double dy = y - position.y;
      // Floor after adding a half rounds to the nearest pixel on both sides of zero: -1.2 gives
      // -1, while a cast alone would cut -0.7 to 0.
      const int sourceX = pivot.x + static_cast<int>(std::floor(dx * cos + dy * sin + 0.5));
      const int sourceY = pivot.y + static_cast<int>(std::floor(-dx * sin + dy * cos + 0.5));
      // Source points outside the bitmap count as not opaque, so the canvas needs no separate test
      // of the needle's outline.
      if (bitmap.Opaque(sourceX, sourceY)) canvas.Set(x, y, bitmap.At(sourceX, sourceY));
    }
  }
}

// The window only masks: a pixel is drawn where window and strip are both opaque, and its colour
// comes from the strip. An offset that runs past the strip leaves the background showing there.
void ReferenceMovingImage(Canvas& canvas, const PaletteBitmap& strip, const PaletteBitmap& window,
                          Point position, Point stripOffset) {
  for (int y = 0; y < window.height(); ++y) {
    for (int x = 0; x < window.width(); ++x) {
      if (window.Opaque(x, y) && strip.Opaque(stripOffset.x + x, stripOffset.y + y)) {
        canvas.Set(position.x + x, position.y + y, strip.At(stripOffset.x + x, stripOffset.y + y));
      }
    }
  }
}

// Places inside, across each edge and corner, and wholly outside a 12 x 10 canvas.
const std::vector<Point> kPlaces = {{4, 3},   {-2, 4}, {9, 4},  {4, -3},  {4, 8},
                                    {-3, -4}, {10, 8}, {-9, 0}, {13, 11}, {0, 0}};

// A failed ASSERT returns from this helper only, so a mismatch is reported once per canvas and the
// caller's loops go on; the text names the case that failed.
void ExpectSameCanvas(const Canvas& drawn, const Canvas& reference, const std::string& what) {
  ASSERT_EQ(drawn.width(), reference.width());
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      ASSERT_EQ(drawn.At(x, y), reference.At(x, y)) << what << ", pixel " << x << ", " << y;
    }
  }
}

TEST(DrawReferenceTest, ImagesAtEveryClippingDrawWhatThePixelFormDraws) {
  const PaletteBitmap bitmap = MakeBitmap(kNeedle, kColours);
  for (const Point place : kPlaces) {
    Canvas drawn(12, 10, kBlue);
    Canvas reference(12, 10, kBlue);
    // Both canvases start out equal, so any difference afterwards comes from the two ways of
    // drawing.
    DrawImage(drawn, bitmap, place);
    ReferenceImage(reference, bitmap, place);
    ExpectSameCanvas(drawn, reference,
                     "at " + std::to_string(place.x) + ", " + std::to_string(place.y));
  }
}

TEST(DrawReferenceTest, NeedlesAtEveryAngleAndClippingDrawWhatThePixelFormDraws) {
  const PaletteBitmap bitmap = MakeBitmap(kNeedle, kColours);
  // For the 5 x 9 needle these pivots are a point on its axis, its first and last corners, and a
  // point outside the bitmap.
  const std::vector<Point> pivots = {{2, 7}, {0, 0}, {4, 8}, {-3, 12}};
  for (const Point pivot : pivots) {
    for (const Point place : kPlaces) {
      // Covers two full turns each way and 5 degrees more. Steps of 2.5 are exact in binary, so
      // the angle does not drift and lands on every multiple of 90, which exercises the
      // quarter-turn branch.
      for (double angle = -725; angle <= 725; angle += 2.5) {
        Canvas drawn(12, 10, kBlue);
        Canvas reference(12, 10, kBlue);
        DrawNeedle(drawn, bitmap, place, pivot, angle);
        ReferenceNeedle(reference, bitmap, place, pivot, angle);
        ExpectSameCanvas(drawn, reference,
                         "pivot " + std::to_string(pivot.x) + ", " + std::to_string(pivot.y) +
                             " at " + std::to_string(place.x) + ", " + std::to_string(place.y) +
                             ", " + std::to_string(angle) + " degrees");
      }
    }
  }
}

TEST(DrawReferenceTest, MovingImagesAtEveryClippingDrawWhatThePixelFormDraws) {
  const PaletteBitmap strip = MakeBitmap(kStrip, kColours);
  const PaletteBitmap window = MakeBitmap(kWindow, kColours);
  // The window is 3 x 3 and the strip 8 x 5. Offset (5, 2) just fits into the last corner, (6, 3)
  // runs over by one column and one row, the negative ones run over at the left and the top, and
  // (9, 9) misses the strip altogether.
  const std::vector<Point> offsets = {{0, 0}, {5, 2}, {-1, 0}, {6, 3}, {0, -2}, {9, 9}};
  for (const Point offset : offsets) {
    for (const Point place : kPlaces) {
      Canvas drawn(12, 10, kBlue);
      Canvas reference(12, 10, kBlue);
      DrawMovingImage(drawn, strip, window, place, offset);
      ReferenceMovingImage(reference, strip, window, place, offset);
      ExpectSameCanvas(drawn, reference,
                       "offset " + std::to_string(offset.x) + ", " + std::to_string(offset.y) +
                           " at " + std::to_string(place.x) + ", " + std::to_string(place.y));
    }
  }
}

}  // namespace
}  // namespace merrow::sim::render
