/*
 * Turns the two course key events into steps of the course variable, wrapped to the circle.
 */
#include "sim/model/course_keys.h"

#include <cmath>

namespace merrow::sim {
namespace {

constexpr double kFullCircleDegrees = 360.0;

// Reads the variable afresh, so a course set by other means is the one stepped.
void StepCourse(PanelVariables& variables, double stepDegrees) {
  variables.SetNumber(kCourseToken, SteppedCourse(variables.Get(kCourseToken).number, stepDegrees));
}

}  // namespace

double SteppedCourse(double courseDegrees, double stepDegrees) {
  // fmod keeps the sign of its dividend: 0 - 1 gives -1, which the next line lifts to 359.
  double course = std::fmod(courseDegrees + stepDegrees, kFullCircleDegrees);
  if (course < 0.0) course += kFullCircleDegrees;
  // A tiny negative remainder rounds up to the full circle itself.
  if (course >= kFullCircleDegrees) course = 0.0;
  return course;
}

void AddCourseKeys(KeyEvents& keyEvents, PanelVariables& variables) {
  // The effects hold the variables by reference, so these must outlive the key events.
  keyEvents.AddEffect(kCourseUpEvent,
                      [&variables](std::uint32_t) { StepCourse(variables, kCourseStepDegrees); });
  keyEvents.AddEffect(kCourseDownEvent,
                      [&variables](std::uint32_t) { StepCourse(variables, -kCourseStepDegrees); });
}

}  // namespace merrow::sim
