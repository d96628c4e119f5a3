/*
 * Looks an event id up in four key tables in turn and returns the first name found, or an empty
 * string when none lists it.
 */
#include "sim/model/key_event_names.h"

#include "sim/model/course_keys.h"
#include "sim/model/radio_keys.h"
#include "sim/model/throttle_keys.h"

namespace merrow::sim {
namespace {

// Null means the table lacks the id, which lets the caller go on to the next.
template <typename Key, std::size_t count>
const char* NameIn(const Key (&keys)[count], std::uint32_t eventId) {
  for (const Key& key : keys) {
    if (key.eventId == eventId) return key.name;
  }
  return nullptr;
}

}  // namespace

const char* KeyEventName(std::uint32_t eventId) {
  for (const char* name : {NameIn(kThrottleKeys, eventId), NameIn(kAdfKeys, eventId),
                           NameIn(kComKeys, eventId), NameIn(kCourseKeys, eventId)}) {
    if (name != nullptr) return name;
  }
  return "";
}

}  // namespace merrow::sim
