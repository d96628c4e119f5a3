/*
 * Checks the key names against a few known ids and then against the whole tables, where each key
 * needs a name of its own. A second test does the same for the panel failures, including the exact
 * message for an unknown key.
 */
#include "sim/model/key_event_names.h"

#include <gtest/gtest.h>

#include <ios>
#include <set>
#include <string>

#include "sim/model/course_keys.h"
#include "sim/model/key_events.h"
#include "sim/model/radio_keys.h"
#include "sim/model/throttle_keys.h"

namespace merrow::sim {
namespace {

TEST(KeyEventNames, EachKeyOfTheTablesIsNamedByWhatItDoes) {
  const struct {
    std::uint32_t eventId;
    const char* name;
  } cases[] = {
      {0x1011c, "throttle 1 set"},    {0x10180, "engine 2 outer lever set"},
      {0x10070, "ADF hundreds up"},   {0x10082, "ADF hundreds down"},
      {0x10084, "ADF tenths down"},   {0x10065, "COM megahertz up"},
      {0x10066, "COM channel down"},  {0x10157, "course up one degree"},
      {0x10158, "course down one degree"},
      {0x10068, ""},  // no table lists it
  };
  for (const auto& c : cases) EXPECT_STREQ(KeyEventName(c.eventId), c.name) << std::hex << c.eventId;

  // The set drops repeats while the counter does not, so the two sizes agree only if no name
  // occurs twice.
  std::set<std::string> names;
  std::size_t keys = 0;
  const auto note = [&](std::uint32_t eventId) {
    ++keys;
    EXPECT_STRNE(KeyEventName(eventId), "") << std::hex << eventId;
    names.insert(KeyEventName(eventId));
  };
  for (const ThrottleKey& key : kThrottleKeys) note(key.eventId);
  for (const AdfKey& key : kAdfKeys) note(key.eventId);
  for (const ComKey& key : kComKeys) note(key.eventId);
  for (const CourseKey& key : kCourseKeys) note(key.eventId);
  EXPECT_EQ(names.size(), keys) << "two events share a name";
}

TEST(KeyEventNames, TheFailuresAreTheKnownKeysByTheirNames) {
  std::set<std::string> names;
  for (const PanelFailure& failure : kPanelFailures) {
    EXPECT_TRUE(PanelFailures::IsKnownKey(failure.key));
    names.insert(failure.name);
  }
  EXPECT_EQ(names, (std::set<std::string>{"electrical system", "ADF", "communications radio",
                                          "fuel indicators"}));
  // 0 and 11 lie just outside the lowest and highest key, and 2 falls in a gap between them.
  for (const std::int32_t unknown : {0, 2, 11, -1}) EXPECT_FALSE(PanelFailures::IsKnownKey(unknown));
  // Written as a try block because the message is compared too. It lists every entry of
  // kPanelFailures, so adding a failure changes the expected text.
  try {
    PanelFailures().Set(3, true);
    ADD_FAILURE() << "key 3 taken";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(),
                 "failure key 3 is not one of 1 (electrical system), 5 (ADF), 9 (communications "
                 "radio), 10 (fuel indicators)");
  }
}

}  // namespace
}  // namespace merrow::sim
