/*
 * Tests the course stepping twice: as plain arithmetic over a table of cases, and through key
 * events that change the course variable.
 */
#include "sim/model/course_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace merrow::sim {
namespace {

TEST(CourseKeysTest, StepsWrapAroundTheCircle) {
  // Courses outside the circle are brought in by the step: -10 + 1 is -9 and gives 351, and 725 -
  // 1 is 724 and gives 4. In the last case -1e-20 + 360 rounds to 360 itself, which must become 0.
  const struct {
    double course;
    double step;
    double after;
  } cases[] = {{0.0, 1.0, 1.0},    {0.0, -1.0, 359.0}, {359.0, 1.0, 0.0},    {358.0, 1.0, 359.0},
               {1.0, -1.0, 0.0},   {359.5, 1.0, 0.5},  {0.25, -1.0, 359.25}, {-10.0, 1.0, 351.0},
               {725.0, -1.0, 4.0}, {-1e-20, 0.0, 0.0}};
  for (const auto& c : cases) {
    const double after = SteppedCourse(c.course, c.step);
    EXPECT_DOUBLE_EQ(after, c.after) << c.course << " " << c.step;
    EXPECT_GE(after, 0.0);
    EXPECT_LT(after, 360.0);
  }
}

TEST(CourseKeysTest, TheCourseEventsStepTheCourseTokenAndAreStillRecorded) {
  SimState state;
  PanelVariables variables(state);
  KeyEvents keys;
  AddCourseKeys(keys, variables);
  EXPECT_EQ(variables.Get(kCourseToken).number, 0.0);
  keys.Trigger(0x10158, 0);
  EXPECT_EQ(variables.Get(kCourseToken).number, 359.0);
  // From 359, three steps up pass 0 and 1 and end at 2.
  keys.Trigger(0x10157, 0);
  keys.Trigger(0x10157, 0);
  keys.Trigger(0x10157, 0);
  EXPECT_EQ(variables.Get(kCourseToken).number, 2.0);
  variables.SetNumber(kCourseToken, 90.5);
  keys.Trigger(0x10158, 0);
  EXPECT_EQ(variables.Lookup(kCourseToken).number, 89.5) << "what the gauge looks up";
  keys.Trigger(0x10159, 0);
  EXPECT_EQ(variables.Get(kCourseToken).number, 89.5) << "another event leaves it";
  // The list includes 0x10159, which has no effect here: recording an event does not depend on its
  // having one.
  const std::vector<KeyEvent> expected = {{0x10158, 0}, {0x10157, 0}, {0x10157, 0},
                                          {0x10157, 0}, {0x10158, 0}, {0x10159, 0}};
  EXPECT_EQ(keys.Take(), expected);
}

}  // namespace
}  // namespace merrow::sim
