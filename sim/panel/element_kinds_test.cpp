/*
 * Checks that RulesOf answers each number from 0 to 5 with the rules of that very kind, and
 * numbers outside that range with null.
 */
#include "sim/panel/element_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace merrow::sim::panel {
namespace {

TEST(ElementKindsTest, EveryKindHasItsRowAndNoOtherNumberHasOne) {
  std::set<std::string> stateNames;
  for (std::int32_t number = 0; number <= 5; ++number) {
    const auto kind = static_cast<gauge::ElementKind>(number);
    const ElementKindRules* rules = RulesOf(kind);
    ASSERT_NE(rules, nullptr) << number;
    EXPECT_EQ(rules->kind(), kind);
    stateNames.insert(std::string(rules->stateName()));
  }
  // Comparing the whole set also catches two kinds sharing a state name, since a duplicate would
  // leave fewer than six entries.
  EXPECT_EQ(stateNames,
            (std::set<std::string>{"static", "needle", "string", "slider", "icon", "moving"}));
  for (const std::int32_t number : {-1, 6, 0x7FFFFFFF}) {
    EXPECT_EQ(RulesOf(static_cast<gauge::ElementKind>(number)), nullptr) << number;
  }
}

}  // namespace
}  // namespace merrow::sim::panel
