#pragma once
// The key events of the course transmitter, as the simulator applies them: 0x10157 turns the
// course (token 0x6b, degrees) up by one degree and 0x10158 down by one, the course kept from
// 0 up to but not including 360, so that 359 steps up to 0 and 0 down to 359.

#include <cstdint>

#include "sim/model/key_events.h"
#include "sim/model/panel_variables.h"

namespace merrow::sim {

inline constexpr std::uint32_t kCourseUpEvent = 0x10157;
inline constexpr std::uint32_t kCourseDownEvent = 0x10158;
inline constexpr double kCourseStepDegrees = 1.0;

struct CourseKey {
  std::uint32_t eventId;
  const char* name;  // what the event does, as the cockpit page names it
};
inline constexpr CourseKey kCourseKeys[] = {
    {kCourseUpEvent, "course up one degree"},
    {kCourseDownEvent, "course down one degree"},
};

// The course after a step of stepDegrees (negative: down), within [0, 360).
double SteppedCourse(double courseDegrees, double stepDegrees);

// Registers both events' effects on the variables.
void AddCourseKeys(KeyEvents& keyEvents, PanelVariables& variables);

}  // namespace merrow::sim
