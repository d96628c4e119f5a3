/*
 * Checks the course logic on plain values, without any host services. The angle tests compare
 * differences between two courses as well as single angles, which pins down both direction and
 * ratio. The button tests run one parameterised check over points on both sides of the buttons'
 * edges.
 */
#include "gauges/instruments/coursetx/course_transmitter_logic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/named_case.h"

namespace merrow::coursetx {
namespace {

using test_support::PrintTo;

// The angles are not wrapped at north: from 359 to 0 the change is -359, so the card is expected
// to turn by +359 and the knob by +12924.
TEST(CourseTransmitterLogic, CardTurnsByTheNegatedChangeAndTheKnobThirtySixTimesAsFar) {
  const struct {
    double from;
    double to;
  } changes[] = {{0.0, 1.0}, {0.0, 90.0}, {359.0, 0.0}, {45.5, 44.25}, {-10.0, 10.0}};
  for (const auto& change : changes) {
    const double d = change.to - change.from;
    EXPECT_DOUBLE_EQ(CardAngle(change.to) - CardAngle(change.from), -d) << change.from;
    EXPECT_DOUBLE_EQ(KnobAngle(change.to) - KnobAngle(change.from), -36.0 * d) << change.from;
  }
  // Negating zero gives -0.0, which compares equal to 0.0.
  EXPECT_EQ(CardAngle(0.0), 0.0);
  EXPECT_EQ(KnobAngle(0.0), 0.0);
  EXPECT_DOUBLE_EQ(CardAngle(90.0), -90.0) << "east comes to the index";
  EXPECT_DOUBLE_EQ(KnobAngle(1.0), -36.0);
}

// A course of 7 gives the knob -252 and 17 gives -612. fmod keeps the sign and reduces -612 to
// -252, so both courses show the same picture.
TEST(CourseTransmitterLogic, TenDegreesOfTheCardTurnTheKnobOnceRound) {
  for (const double course : {0.0, 7.0, 123.5, 355.0}) {
    const double turn = KnobAngle(course + 10.0) - KnobAngle(course);
    EXPECT_DOUBLE_EQ(turn, -360.0) << course;
    EXPECT_DOUBLE_EQ(std::fmod(KnobAngle(course + 10.0), 360.0),
                     std::fmod(KnobAngle(course), 360.0))
        << "the knob shows the same picture again at " << course;
  }
}

// The using declaration for PrintTo above puts it in this type's own namespace, where GoogleTest
// finds it by argument-dependent lookup.
struct PointCase {
  const char* name;
  gauge::PixelPoint onFace;
  std::uint32_t eventId;  // 0: none
};

class CourseButtonAtTest : public testing::TestWithParam<PointCase> {};

// The null case returns early because nothing can be read from a missing button. Otherwise the
// expected event also decides the expected cursor: up arrow for course up, down arrow for course
// down.
TEST_P(CourseButtonAtTest, SendsTheButtonsEventOrNothing) {
  const CourseButton* button = CourseButtonAt(GetParam().onFace);
  if (GetParam().eventId == 0) {
    EXPECT_EQ(button, nullptr);
    return;
  }
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->eventId, GetParam().eventId);
  EXPECT_EQ(button->cursor, GetParam().eventId == kCourseUpEvent ? gauge::MouseCursor::kUpArrow
                                                                 : gauge::MouseCursor::kDownArrow);
}

// The points sit on the last pixel inside and the first outside: x 109 hits the left button and
// 110 misses, y 179 hits and 180 misses. The right button ends at 249, while the area around it
// reaches 259, so 250 and 259 lie in the area but on no button.
INSTANTIATE_TEST_SUITE_P(
    Points, CourseButtonAtTest,
    testing::Values(PointCase{"left button top left", {10, 100}, kCourseUpEvent},
                    PointCase{"left button bottom right", {109, 179}, kCourseUpEvent},
                    PointCase{"right button top left", {150, 100}, kCourseDownEvent},
                    PointCase{"right button bottom right", {249, 179}, kCourseDownEvent},
                    PointCase{"middle strip left edge", {110, 140}, 0},
                    PointCase{"middle strip centre", {130, 100}, 0},
                    PointCase{"middle strip right edge", {149, 179}, 0},
                    PointCase{"above the left button", {50, 99}, 0},
                    PointCase{"above the right button", {200, 99}, 0},
                    PointCase{"the window", {131, 60}, 0},
                    PointCase{"below the buttons", {50, 180}, 0},
                    PointCase{"left of the left button", {9, 140}, 0},
                    PointCase{"right of the right button", {250, 140}, 0},
                    PointCase{"the right end of the area", {259, 140}, 0}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::coursetx
