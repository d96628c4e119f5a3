#include "tools/gaugeart/coursetx_art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tools/gaugeart/palette_bitmap.h"

namespace merrow::tools {
namespace {

bool Light(const Rgb& c) {
  return c.r > 200 && c.g > 200 && c.b > 180;
}
bool Dark(const Rgb& c) {
  return c.r < 50 && c.g < 50 && c.b < 50;
}
bool Red(const Rgb& c) {
  return c.r > 150 && c.g < c.r / 2 && c.b < c.r / 2;
}

int CountIn(const PaletteBitmap& bitmap, int left, int top, int right, int bottom,
            bool (*test)(const Rgb&)) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (bitmap.indices[static_cast<std::size_t>(y * bitmap.width + x)] != 0 &&
          test(bitmap.At(x, y))) {
        ++count;
      }
    }
  }
  return count;
}

bool Transparent(const PaletteBitmap& bitmap, int x, int y) {
  return bitmap.indices[static_cast<std::size_t>(y * bitmap.width + x)] == 0;
}

TEST(CourseArt, TheFaceHidesTheCardEverywhereButInTheUpperWindow) {
  const PaletteBitmap face = Quantize(DrawCourseFace());
  ASSERT_EQ(face.width, 269);
  ASSERT_EQ(face.height, 269);
  // The window: the card's upper half, out to the tick marks, shows through.
  for (const auto& [x, y] : {std::pair{131, 40}, {131, 130}, {40, 130}, {222, 130}, {60, 70}}) {
    EXPECT_TRUE(Transparent(face, x, y)) << x << "," << y;
  }
  // Everywhere else the card could reach (220 x 220 about the pivot) is opaque: the lower
  // dial, the bezel round the window and the lip along its lower edge.
  const double cx = 131.5;
  const double cy = 136.5;
  for (int y = 26; y < 247; ++y) {
    for (int x = 21; x < 242; ++x) {
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (r > 110.0) continue;
      const bool window = r < kCourseWindowRadius - 1.0 && y + 1 < kCourseWindowBottom;
      const bool edge = r >= kCourseWindowRadius - 1.0 && r < kCourseWindowRadius + 1.0;
      if (window || edge || (y + 1 >= kCourseWindowBottom && y <= kCourseWindowBottom)) continue;
      ASSERT_FALSE(Transparent(face, x, y)) << x << "," << y;
    }
  }
  EXPECT_TRUE(Dark(face.At(60, 170))) << "painted dial";
  EXPECT_TRUE(Transparent(face, 0, 0));
  EXPECT_TRUE(Transparent(face, 268, 268));
  // The four lugs on the diagonals beyond the bezel.
  for (const auto& [x, y] : {std::pair{25, 30}, {237, 30}, {25, 242}, {237, 242}}) {
    EXPECT_FALSE(Transparent(face, x, y)) << x << "," << y;
  }
  EXPECT_TRUE(Transparent(face, 131, 5)) << "between the upper lugs";
  // The legend, light lettering under the knob's reach at rest.
  EXPECT_GT(CountIn(face, 90, 210, 175, 232, Light), 60);
  EXPECT_EQ(CountIn(face, 90, 150, 175, 200, Light), 0);
}

TEST(CourseArt, TheCardIsMarkedNorthUpAndEveryThirtyDegrees) {
  const PaletteBitmap card = Quantize(DrawCourseCard());
  ASSERT_EQ(card.width, 220);
  ASSERT_EQ(card.height, 220);
  EXPECT_TRUE(Transparent(card, 0, 0));
  EXPECT_TRUE(Transparent(card, 219, 219));
  // The red N at the top, the twelve labels on their circle, the graduation outside them.
  EXPECT_GT(CountIn(card, 100, 22, 121, 43, Red), 25);
  EXPECT_EQ(CountIn(card, 100, 177, 121, 198, Red), 0);
  for (int i = 0; i < 12; ++i) {
    const double turn = i * 30.0 * std::acos(-1.0) / 180.0;
    const int x = static_cast<int>(110.5 + 78.0 * std::sin(turn));
    const int y = static_cast<int>(110.5 - 78.0 * std::cos(turn));
    const int lit = CountIn(card, x - 13, y - 13, x + 13, y + 13, i == 0 ? Red : Light);
    EXPECT_GT(lit, 25) << kCourseCardLabels[i];
  }
  EXPECT_GT(CountIn(card, 108, 6, 113, 19, Red), 15) << "north tick";
  EXPECT_GT(CountIn(card, 201, 108, 214, 113, Light), 15) << "east tick";
  EXPECT_TRUE(Dark(card.At(110, 140)));
}

TEST(CourseArt, TheKnobTurnsAboutItsHubWithTheBallOnItsAxis) {
  const PaletteBitmap knob = Quantize(DrawCourseKnob());
  ASSERT_EQ(knob.width, 130);
  ASSERT_EQ(knob.height, 93);
  EXPECT_FALSE(Transparent(knob, 21, 23)) << "hub";
  const Rgb ball = knob.At(117, 75);
  EXPECT_TRUE(ball.r > 100 && ball.r > 2 * ball.g && ball.r > 2 * ball.b) << "red ball";
  EXPECT_FALSE(Transparent(knob, 124, 79));
  EXPECT_FALSE(Transparent(knob, 72, 51)) << "arm";
  EXPECT_TRUE(Transparent(knob, 125, 5));
  EXPECT_TRUE(Transparent(knob, 5, 88));
}

// Placed at the gauge's position, the index points at the face's pivot column.
TEST(CourseArt, TheIndexIsAWhiteTrianglePointingDownAtThePivot) {
  const PaletteBitmap index = Quantize(DrawCourseIndex());
  ASSERT_EQ(index.width, 21);
  ASSERT_EQ(index.height, 18);
  const int tip = static_cast<int>(kCoursePivotX) - kCourseIndexLeft;
  EXPECT_TRUE(Light(index.At(tip, 1)));
  EXPECT_TRUE(Light(index.At(tip - 7, 1)));
  EXPECT_TRUE(Light(index.At(tip + 7, 1)));
  EXPECT_TRUE(Transparent(index, tip - 7, 15));
  EXPECT_TRUE(Transparent(index, tip + 7, 15));
  // The lowest row drawn is the point: lit pixels symmetric about the pivot's column.
  int lowest = -1;
  for (int y = 0; y < index.height; ++y) {
    for (int x = 0; x < index.width; ++x) {
      if (!Transparent(index, x, y)) lowest = y;
    }
  }
  ASSERT_GT(lowest, 12);
  for (int x = 0; x < index.width; ++x) {
    const int mirrored = 2 * tip - x;
    const bool drawn = !Transparent(index, x, lowest);
    const bool mirrorDrawn =
        mirrored >= 0 && mirrored < index.width && !Transparent(index, mirrored, lowest);
    EXPECT_EQ(drawn, mirrorDrawn) << "row " << lowest << " column " << x;
  }
  EXPECT_FALSE(Transparent(index, tip, lowest));
}

}  // namespace
}  // namespace merrow::tools
