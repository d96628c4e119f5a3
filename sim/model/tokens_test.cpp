/*
 * Walks the token table to check that its entries agree with themselves and with the offsets they
 * are bound to, then that fresh panel variables take their start values from it.
 */
#include "sim/model/tokens.h"

#include <gtest/gtest.h>

#include <set>

#include "sim/model/panel_variables.h"

namespace merrow::sim {
namespace {

TEST(TokensTest, EachTokenIsListedOnceWithANameAndAStartWithinItsRange) {
  std::set<std::uint32_t> seen;
  for (const TokenInfo& info : Tokens()) {
    SCOPED_TRACE(TokenText(info.token));
    EXPECT_TRUE(seen.insert(info.token).second) << "listed twice";
    EXPECT_STRNE(info.name, "");
    EXPECT_LT(info.range.min, info.range.max);
    EXPECT_GE(info.startValue, info.range.min);
    EXPECT_LE(info.startValue, info.range.max);
    if (info.binding) {
      // Both ends must fit the offset's type, as 0 and 16383 fit an s16.
      EXPECT_TRUE(link::HoldsNumber(info.binding->type, info.range.min));
      EXPECT_TRUE(link::HoldsNumber(info.binding->type, info.range.max));
    }
  }
  EXPECT_EQ(FindToken(0x7777), nullptr);
  EXPECT_THROW(TokenOf(0x7777), std::logic_error);
}

TEST(TokensTest, ThePanelVariablesStartWithTheTablesValues) {
  SimState state;
  const PanelVariables variables(state);
  for (const TokenInfo& info : Tokens()) {
    // BCD tokens are passed over, since their values are words and not plain numbers.
    if (info.encoding != TokenEncoding::kNumber) continue;
    EXPECT_DOUBLE_EQ(variables.Get(info.token).number, info.startValue) << TokenText(info.token);
  }
}

}  // namespace
}  // namespace merrow::sim
