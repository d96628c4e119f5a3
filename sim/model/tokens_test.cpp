/*
 * Checks the token table as data. Two tests walk the listed tokens and hold them to general rules
 * on ranges, steps and displays, so a new entry is covered without a change here. Another pins
 * chosen entries to literal values, and the last compares the table's start values with what
 * PanelVariables reads from a fresh SimState.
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
    // insert reports false for a number already seen. FindToken returns the first match, so a
    // second entry with the same number could not be reached.
    EXPECT_TRUE(seen.insert(info.token).second) << "listed twice";
    EXPECT_STRNE(info.name, "");
    EXPECT_LT(info.range.min, info.range.max);
    EXPECT_GE(info.startValue, info.range.min);
    EXPECT_LE(info.startValue, info.range.max);
    if (info.binding) {
      // Both ends must fit the bound offset's type, as a throttle lever's 0 and 16383 fit an s16,
      // which ends at 32767.
      EXPECT_TRUE(link::HoldsNumber(info.binding->type, info.range.min));
      EXPECT_TRUE(link::HoldsNumber(info.binding->type, info.range.max));
    }
  }
  EXPECT_EQ(FindToken(0x7777), nullptr);
  EXPECT_THROW(TokenOf(0x7777), std::logic_error);
}

TEST(TokensTest, EachTokenSaysHowThePageShowsAndStepsIt) {
  for (const TokenInfo& info : Tokens()) {
    SCOPED_TRACE(TokenText(info.token));
    EXPECT_GT(info.step, 0.0);
    // One step may span the whole range but not more: a flag's step of 1 just fits its range of 0
    // to 1.
    EXPECT_LE(info.step, info.range.max - info.range.min);
    const bool frequency = info.display == TokenDisplay::kComFrequency ||
                           info.display == TokenDisplay::kAdfFrequency;
    // Comparing the two conditions checks both directions: no BCD word shown as a plain number,
    // and no plain number shown as a frequency.
    EXPECT_EQ(frequency, info.encoding == TokenEncoding::kBcd) << "a BCD word shows as a frequency";
    EXPECT_EQ(info.display == TokenDisplay::kChoices, !info.choices.empty());
    if (info.display == TokenDisplay::kFlag) {
      EXPECT_EQ(info.range.min, 0.0);
      EXPECT_EQ(info.range.max, 1.0);
    }
    std::set<double> values;
    for (const TokenChoice& choice : info.choices) {
      EXPECT_STRNE(choice.name, "");
      EXPECT_GE(choice.value, info.range.min);
      EXPECT_LE(choice.value, info.range.max);
      EXPECT_TRUE(values.insert(choice.value).second) << "a value chosen twice";
    }
  }
}

TEST(TokensTest, TheTokensThePageShowsAsMoreThanANumber) {
  const struct {
    std::uint32_t token;
    TokenDisplay display;
    const char* displayName;
    double step;
  } cases[] = {
      {0x0f, TokenDisplay::kFlag, "flag", 1},
      {0x3C, TokenDisplay::kFlag, "flag", 1},
      {0x14F, TokenDisplay::kChoices, "choices", 1},
      {0x10, TokenDisplay::kAdfFrequency, "adf-frequency", 1},
      {0x12, TokenDisplay::kAdfFrequency, "adf-frequency", 1},
      {0x17, TokenDisplay::kComFrequency, "com-frequency", 1},
      {0x80, TokenDisplay::kNumber, "number", 1},
      {0x02, TokenDisplay::kNumber, "number", 256},
      {0x132, TokenDisplay::kNumber, "number", 0.01},
  };
  for (const auto& c : cases) {
    const TokenInfo& info = TokenOf(c.token);
    EXPECT_EQ(info.display, c.display) << TokenText(c.token);
    EXPECT_STREQ(TokenDisplayName(info.display), c.displayName) << TokenText(c.token);
    EXPECT_DOUBLE_EQ(info.step, c.step) << TokenText(c.token);
  }
  const TokenInfo& units = TokenOf(0x14F);
  // ASSERT ends the test on a wrong count, before the indexing below could run past the span.
  ASSERT_EQ(units.choices.size(), 2u);
  EXPECT_STREQ(units.choices[0].name, "US");
  EXPECT_STREQ(units.choices[1].name, "metric");
  EXPECT_EQ(TokenOf(0x80).range.max, 16383.0);
}

TEST(TokensTest, ThePanelVariablesStartWithTheTablesValues) {
  SimState state;
  const PanelVariables variables(state);
  for (const TokenInfo& info : Tokens()) {
    // BCD tokens are left out because the comparison reads the value's number member. Bound tokens
    // stay in: their start of 0 must match what the fresh state's offset gives.
    if (info.encoding != TokenEncoding::kNumber) continue;
    EXPECT_DOUBLE_EQ(variables.Get(info.token).number, info.startValue) << TokenText(info.token);
  }
}

}  // namespace
}  // namespace merrow::sim
