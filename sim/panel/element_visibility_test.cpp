/*
 * Runs a table of flag, failure list and active failure combinations through VisibilityOf, and
 * checks the reason text that WhyNotShown gives for each result. Every row builds a fresh element
 * and a fresh PanelFailures, so rows do not affect each other.
 */
#include "sim/panel/element_visibility.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/named_case.h"

namespace merrow::sim::panel {
namespace {

using gauge::FailureAction;
using gauge::FailureKey;
using test_support::PrintTo;

// One row: failureList is what the element declares, while failed holds the numbers of the
// failures switched on for the panel.
struct VisibilityCase {
  const char* name;
  std::uint32_t imageFlags;
  std::vector<gauge::FailureRecord> failureList;  // empty: no list
  std::vector<std::int32_t> failed;
  Visibility visibility;
  const char* why;
};

class ElementVisibilityTest : public testing::TestWithParam<VisibilityCase> {};

TEST_P(ElementVisibilityTest, FollowsTheHiddenFlagThenTheFailures) {
  const VisibilityCase& c = GetParam();
  gauge::ElementHeader element;
  element.imageFlags = c.imageFlags;
  std::vector<gauge::FailureRecord> list = c.failureList;
  if (!list.empty()) {
    // The value-initialized record serves as the end marker. It must be added before data() is
    // taken, because push_back may move the records.
    list.push_back({});
    element.failures = list.data();
  }
  PanelFailures failures;
  for (const std::int32_t key : c.failed) failures.Set(key, true);
  EXPECT_EQ(VisibilityOf(element, failures), c.visibility);
  // WhyNotShown returns a string_view, so this compares the characters and not the pointers.
  EXPECT_EQ(WhyNotShown(VisibilityOf(element, failures)), c.why);
  EXPECT_EQ(element.imageFlags, c.imageFlags);
}

// Failures are switched on by number, so the rows that list 1 reach kFailed only if kElectrical
// has that number.
const gauge::FailureRecord kElectricalOff{FailureKey::kElectrical, FailureAction::kDoNotDraw, 0};
const gauge::FailureRecord kAdfNone{FailureKey::kAdf, FailureAction::kNone, 0};

// In the row with two records, the scan passes kAdfNone because its action is kNone, then stops at
// kElectricalOff because failure 1 is on. The first row switches on the same failure but has no
// list, so the element stays shown. The flags 0x4003 appear with and without the hidden bit to
// show that the other bits do not hide.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElementVisibilityTest,
    testing::Values(
        VisibilityCase{"no flag and no list is shown", 0x4003, {}, {1}, Visibility::kShown, ""},
        VisibilityCase{"the hidden flag hides",
                       0x4003 | gauge::kImageHidden,
                       {},
                       {},
                       Visibility::kHidden,
                       "hidden"},
        VisibilityCase{"hidden wins over a failure",
                       gauge::kImageHidden,
                       {kElectricalOff},
                       {1},
                       Visibility::kHidden,
                       "hidden"},
        VisibilityCase{"a do-not-draw failure that is on",
                       0,
                       {kAdfNone, kElectricalOff},
                       {1},
                       Visibility::kFailed,
                       "failure"},
        VisibilityCase{
            "a do-not-draw failure that is off", 0, {kElectricalOff}, {5}, Visibility::kShown, ""},
        VisibilityCase{
            "a failure without that action", 0, {kAdfNone}, {5}, Visibility::kShown, ""}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::sim::panel
