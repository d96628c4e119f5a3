/*
 * Each test draws small letter-coded bitmaps or computes an offset, then compares the result with
 * values worked out by hand. Drawing tests start from a blue canvas, and blue is in none of the
 * palettes, so a pixel that is still blue was not drawn. Placement and drawing meet in two tests:
 * the slider's point goes on to DrawImage, and the moving image's offset goes on to
 * DrawMovingImage.
 */
#include "sim/render/elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/render/test_bitmaps.h"

namespace merrow::sim::render {
namespace {

constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
// The dot has no entry because the tests use it for transparent pixels.
const std::map<char, Pixel> kColours = {{'r', kRed}, {'w', kWhite}};

TEST(DrawImageTest, TransparentPixelsLeaveTheCanvas) {
  Canvas canvas(4, 3, kBlue);
  DrawImage(canvas, MakeBitmap({"r.", ".w"}, kColours), {1, 1});
  EXPECT_EQ(canvas.At(1, 1), kRed);
  EXPECT_EQ(canvas.At(2, 1), kBlue);
  EXPECT_EQ(canvas.At(1, 2), kBlue);
  EXPECT_EQ(canvas.At(2, 2), kWhite);
  EXPECT_EQ(canvas.At(0, 0), kBlue);
}

TEST(DrawImageTest, ClipsAtTheCanvasEdges) {
  Canvas canvas(2, 2, kBlue);
  // Only the top-left pixel of this bitmap fits on the canvas, at (1, 1).
  DrawImage(canvas, MakeBitmap({"rr", "rw"}, kColours), {1, 1});
  // Here only the bottom-right pixel fits: source column and row 1 land at 0. The two drawings
  // therefore touch different pixels.
  DrawImage(canvas, MakeBitmap({"ww", "ww"}, kColours), {-1, -1});
  EXPECT_EQ(canvas.At(1, 1), kRed);
  EXPECT_EQ(canvas.At(0, 0), kWhite);
  EXPECT_EQ(canvas.At(1, 0), kBlue);
}

// A needle 3 wide and 5 high, pivot at the bottom middle, a white tip at the top.
const std::vector<std::string> kNeedle = {".w.", ".r.", ".r.", ".r.", "rrr"};

// Every opaque pixel of the needle, turned about the pivot, lands where the turn puts it.
void ExpectTurned(double angleDegrees, int (*turnX)(int, int), int (*turnY)(int, int)) {
  const PaletteBitmap needle = MakeBitmap(kNeedle, kColours);
  Canvas canvas(21, 21, kBlue);
  // The needle reaches at most 4 rows and 1 column from its pivot, so 10 free pixels on each side
  // keep every quarter turn clear of clipping.
  const Point position{10, 10};
  const Point pivot{1, 4};
  DrawNeedle(canvas, needle, position, pivot, angleDegrees);
  int opaque = 0;
  for (int y = 0; y < needle.height(); ++y) {
    for (int x = 0; x < needle.width(); ++x) {
      if (!needle.Opaque(x, y)) continue;
      ++opaque;
      const int dx = x - pivot.x;
      const int dy = y - pivot.y;
      EXPECT_EQ(canvas.At(position.x + turnX(dx, dy), position.y + turnY(dx, dy)), needle.At(x, y))
          << "pixel " << x << ", " << y << " at " << angleDegrees << " degrees";
    }
  }
  // The loop above can't notice pixels drawn in wrong places. Equal counts close that gap: with
  // all opaque pixels found at their targets, no other pixel may have changed.
  int changed = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) changed += canvas.At(x, y) == kBlue ? 0 : 1;
  }
  EXPECT_EQ(changed, opaque) << "transparent pixels were drawn at " << angleDegrees << " degrees";
}

TEST(DrawNeedleTest, TurnsClockwiseAboutThePivotByWholeQuarters) {
  ExpectTurned(
      0, [](int x, int) { return x; }, [](int, int y) { return y; });
  // Canvas y grows downwards, so a clockwise quarter turn takes (x, y) to (-y, x): the tip at (0,
  // -4) goes to (4, 0), to the right of the pivot.
  ExpectTurned(
      90, [](int, int y) { return -y; }, [](int x, int) { return x; });
  ExpectTurned(
      180, [](int x, int) { return -x; }, [](int, int y) { return -y; });
  ExpectTurned(
      -90, [](int, int y) { return y; }, [](int x, int) { return -x; });
  // 450 degrees is five quarters, and 5 modulo 4 is 1, so the result must equal that of 90
  // degrees.
  ExpectTurned(
      450, [](int, int y) { return -y; }, [](int x, int) { return x; });
}

TEST(DrawNeedleTest, TheTipOfAnUprightNeedleTurnedBy45DegreesPointsUpAndRight) {
  Canvas canvas(21, 21, kBlue);
  // Drawing looks up the source for each canvas pixel. For (13, 7) the offset is (3, -3), which
  // turns back to (0, -4.24) and rounds to (0, -4), the tip at bitmap pixel (1, 0).
  DrawNeedle(canvas, MakeBitmap(kNeedle, kColours), {10, 10}, {1, 4}, 45);
  // 4 pixels up the axis: (4 sin 45, -4 cos 45) = (2.83, -2.83).
  EXPECT_EQ(canvas.At(13, 7), kWhite);
  EXPECT_EQ(canvas.At(10, 10), kRed);
}

TEST(DrawNeedleTest, AnAngleThatIsNoNumberDrawsNothing) {
  Canvas canvas(21, 21, kBlue);
  DrawNeedle(canvas, MakeBitmap(kNeedle, kColours), {10, 10}, {1, 4},
             std::numeric_limits<double>::quiet_NaN());
  // The pivot pixel is opaque and stays on the position at any finite angle, so this one pixel
  // shows whether anything was drawn.
  EXPECT_EQ(canvas.At(10, 10), kBlue);
}

TEST(SliderTopLeftTest, MovesByValueTimesScale) {
  // The left outer throttle lever: 7 right and 32 up over the full travel.
  const Point position{2, 98};
  const double scaleX = 7 / 16383.0;
  const double scaleY = -32 / 16383.0;
  EXPECT_EQ(SliderTopLeft(position, 0, scaleX, 0, scaleY), (Point{2, 98}));
  EXPECT_EQ(SliderTopLeft(position, 16383, scaleX, 16383, scaleY), (Point{9, 66}));
  // One unit past full travel moves 7.0004 pixels, which still rounds to 7.
  EXPECT_EQ(SliderTopLeft(position, 16384, scaleX, 16384, scaleY), (Point{9, 66}));
  // Half the travel is 3.5 pixels right, rounded up to 4, and 16 up: (2 + 4, 98 - 16).
  EXPECT_EQ(SliderTopLeft(position, 8191.5, scaleX, 8191.5, scaleY), (Point{6, 82}));
  // A move that isn't finite on one axis is dropped on both.
  EXPECT_EQ(SliderTopLeft(position, std::numeric_limits<double>::infinity(), scaleX, 1, scaleY),
            position);

  Canvas canvas(12, 100, kBlue);
  DrawImage(canvas, MakeBitmap({"r"}, kColours),
            SliderTopLeft(position, 16383, scaleX, 16383, scaleY));
  EXPECT_EQ(canvas.At(9, 66), kRed);
}

// A strip of eleven frames two pixels high, frame n filled with the palette entry 'a' + n.
struct Strip {
  // Kept beside the bitmaps so that a test can look up the colour expected for a frame.
  std::map<char, Pixel> colours;
  PaletteBitmap strip;
  PaletteBitmap window;
};

Strip MakeStrip() {
  Strip s;
  std::vector<std::string> rows;
  for (int frame = 0; frame < 11; ++frame) {
    const char name = static_cast<char>('a' + frame);
    // Red alone tells the frames apart; the last one has 10 + 20 * 10 = 210, which still fits in a
    // byte.
    s.colours[name] = {static_cast<std::uint8_t>(10 + 20 * frame), 7, 9, 255};
    rows.push_back(std::string(2, name));
    rows.push_back(std::string(2, name));
  }
  s.strip = MakeBitmap(rows, s.colours);
  // Only the window's opacity counts, so its colour must never show up on the canvas. It is not
  // pure black because that stands for transparent.
  s.window = MakeBitmap({"nn", "n."}, {{'n', {1, 1, 1, 255}}});
  return s;
}

TEST(MovingImageTest, AStripAtValue5ShowsItsSixthFrameThroughTheWindow) {
  const Strip s = MakeStrip();
  // The strip is 22 rows high and the window 2, which leaves 20 rows of travel. Half the range
  // gives row 10, where frame 5, 'f', begins. The x axis has neither travel nor range and stays at
  // 0.
  const Point offset = MovingImageOffset(s.strip, s.window, 1.0, {0, 0}, 5.0, {0, 10});
  EXPECT_EQ(offset, (Point{0, 10}));
  Canvas canvas(4, 4, kBlue);
  DrawMovingImage(canvas, s.strip, s.window, {1, 1}, offset);
  EXPECT_EQ(canvas.At(1, 1), s.colours.at('f'));
  EXPECT_EQ(canvas.At(2, 1), s.colours.at('f'));
  EXPECT_EQ(canvas.At(1, 2), s.colours.at('f'));
  EXPECT_EQ(canvas.At(2, 2), kBlue);  // a transparent window pixel shows nothing of the strip
  EXPECT_EQ(canvas.At(0, 0), kBlue);
  EXPECT_EQ(canvas.At(3, 3), kBlue);
}

TEST(MovingImageTest, MapsTheRangeOntoTheStripLessOneFrame) {
  const Strip s = MakeStrip();
  // Offsets are pixels and don't snap to frames: 9.5 gives 19, the lower row of one frame and the
  // upper row of the next. 0.33 gives 0.66, rounded to 1. A value that is no number gives 0.
  struct Case {
    double value;
    int offsetY;
  };
  // 20 pixels of travel for the range 0 to 10.
  for (const Case& c : {Case{0, 0}, Case{10, 20}, Case{9.5, 19}, Case{0.33, 1}, Case{-3, 0},
                        Case{12, 20}, Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(MovingImageOffset(s.strip, s.window, 1.0, {0, 0}, c.value, {0, 10}).y, c.offsetY);
  }
  // A five-frame strip over 0 to 10: 2.5 shows the second frame.
  const PaletteBitmap five =
      MakeBitmap({"a", "a", "b", "b", "c", "c", "d", "d", "e", "e"},
                 {{'a', kRed}, {'b', kWhite}, {'c', kRed}, {'d', kWhite}, {'e', kRed}});
  const PaletteBitmap window = MakeBitmap({"n", "n"}, {{'n', {1, 1, 1, 255}}});
  // Ten rows less the window's two leave 8 of travel: a quarter of it is 2, three quarters are 6.
  EXPECT_EQ(MovingImageOffset(five, window, 0, {0, 0}, 2.5, {0, 10}).y, 2);
  EXPECT_EQ(MovingImageOffset(five, window, 0, {0, 0}, 7.5, {0, 10}).y, 6);
}

TEST(IconImageTest, TruncatesTheValueAndShowsNothingOutsideTheSet) {
  struct Case {
    double value;
    int count;
    std::optional<int> image;
  };
  // Values between -1 and 0 truncate to image 0, while -1 itself is outside. With a count of 0 no
  // value passes, and a value that is no number fails both comparisons.
  for (const Case& c :
       {Case{0, 1, 0}, Case{0.9, 1, 0}, Case{-0.5, 1, 0}, Case{-1, 1, {}}, Case{1, 1, {}},
        Case{2.7, 3, 2}, Case{0, 0, {}}, Case{std::numeric_limits<double>::quiet_NaN(), 3, {}}}) {
    SCOPED_TRACE(testing::Message() << c.value << " of " << c.count);
    EXPECT_EQ(IconImage(c.value, c.count), c.image);
  }
}

}  // namespace
}  // namespace merrow::sim::render
