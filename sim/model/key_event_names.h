#pragma once
// What each key event fsim answers does, named as the cockpit page shows it: the names are
// those of the key tables (throttle_keys.h, radio_keys.h, course_keys.h).

#include <cstdint>

namespace merrow::sim {

// The event's name; "" for an event no table lists.
const char* KeyEventName(std::uint32_t eventId);

}  // namespace merrow::sim
