/*
 * Checks how PanelVariables stores and refuses values, then tests KeyEvents and PanelFailures
 * briefly. Each PanelVariables test builds a fresh SimState and a store over it, so nothing
 * carries over between tests. Values go in through SetNumber or SetBcd and come back through
 * Lookup or Get; the smoke token is also followed into the offset space itself.
 */
#include "sim/model/panel_variables.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "sim/model/key_events.h"

namespace merrow::sim {
namespace {

std::uint16_t PeekU16(const SimState& state, std::uint32_t offset) {
  const auto bytes = state.Read(offset, 2);
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

TEST(PanelVariablesTest, TheSmokeTokenIsTheSmokeSwitchOffset) {
  SimState state;
  PanelVariables vars(state);
  EXPECT_EQ(vars.Lookup(kSmokeSystemToken).number, 0.0);
  const std::uint8_t on[] = {1, 0};
  // Poking the bytes beside the store shows that Lookup takes the value from the offset space, not
  // from a copy of its own.
  state.Poke(0x05D8, on);
  EXPECT_EQ(vars.Lookup(kSmokeSystemToken).number, 1.0);
  vars.SetNumber(kSmokeSystemToken, 0);
  EXPECT_EQ(PeekU16(state, 0x05D8), 0);
  vars.SetNumber(kSmokeSystemToken, 65535);
  EXPECT_EQ(vars.Get(kSmokeSystemToken).number, 65535.0);
  // A value the 16-bit switch cannot hold is refused, not rounded.
  for (double refused : {0.25, -1.0, 65536.0}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(vars.SetNumber(kSmokeSystemToken, refused), std::invalid_argument);
  }
  // The refused values left the switch alone; cutting 0.25 or 65536 down to 16 bits would have
  // left 0 here.
  EXPECT_EQ(PeekU16(state, 0x05D8), 65535);
}

TEST(PanelVariablesTest, FrequencyTokensCarryBcdInTheLowWord) {
  SimState state;
  PanelVariables vars(state);
  EXPECT_EQ(vars.Lookup(0x17).raw, 0u);
  // The decimal digits are the word's nibbles, so 0x2345 comes back as 0x2345 and is not
  // converted.
  vars.SetBcd(0x17, 0x2345);
  EXPECT_EQ(vars.Lookup(0x17).raw, 0x2345u);
  EXPECT_EQ(vars.Get(0x17).encoding, TokenEncoding::kBcd);
  EXPECT_THROW(vars.SetBcd(0x17, 0x12A4), std::invalid_argument);  // not BCD
  // The token decides which setter is allowed: 5 and 1 would be valid in either form, yet both
  // calls are refused.
  EXPECT_THROW(vars.SetNumber(0x17, 5), std::invalid_argument);
  EXPECT_THROW(vars.SetBcd(kSmokeSystemToken, 1), std::invalid_argument);
}

TEST(PanelVariablesTest, OtherTokensAreNumbersHeldByTheHost) {
  SimState state;
  PanelVariables vars(state);
  EXPECT_EQ(vars.Lookup(0x6b).number, 0.0);
  vars.SetNumber(0x6b, -12.5);
  EXPECT_EQ(vars.Lookup(0x6b).number, -12.5);
  EXPECT_EQ(vars.Get(0x6c).number, 0.0);
  EXPECT_EQ(TokenText(0x0f), "0x0f");
  EXPECT_EQ(TokenText(0x130), "0x130");
}

TEST(PanelVariablesTest, TokensOfNoKnownMeaningAreHeldUpToABound) {
  SimState state;
  PanelVariables vars(state);
  constexpr std::uint32_t kFirstUnknown = 0x100000;
  // The bound concerns tokens FindToken does not know, so the test stops here if its first token
  // has become a known one.
  ASSERT_EQ(FindToken(kFirstUnknown), nullptr);
  for (std::uint32_t i = 0; i < PanelVariables::kMostUnknownTokens; ++i) {
    vars.SetNumber(kFirstUnknown + i, 1);
  }
  EXPECT_THROW(vars.SetNumber(kFirstUnknown + PanelVariables::kMostUnknownTokens, 1),
               std::invalid_argument);
  vars.SetNumber(kFirstUnknown, 2);  // one already held may still change
  EXPECT_EQ(vars.Get(kFirstUnknown).number, 2.0);
  vars.SetNumber(0x6b, 3);  // and known tokens are not counted
  EXPECT_EQ(vars.Get(0x6b).number, 3.0);
}

TEST(PanelVariablesTest, TheFuelGaugeTokensStartAsAParkedFlyingBoatAndCanBeSet) {
  SimState state;
  PanelVariables vars(state);
  const struct {
    std::uint32_t token;
    double start;
  } tokens[] = {{0x01, 0},    {0x02, 0},    {0x3C, 1},    {0x40, 0},    {0x49, 0},    {0x56, 0},
                {0x89, 0},    {0xAC, 0},    {0xCF, 0},    {0xF2, 0},    {0x10B, 2},   {0x122, 0},
                {0x124, 300}, {0x126, 100}, {0x12A, 300}, {0x12C, 100}, {0x12F, 300}, {0x130, 0},
                {0x131, 300}, {0x132, 6},   {0x14F, 0},   {0x155, 15},  {0x157, 0},   {0x158, 0}};
  for (const auto& t : tokens) {
    SCOPED_TRACE(TokenText(t.token));
    ASSERT_NE(FindToken(t.token), nullptr);
    EXPECT_EQ(vars.Lookup(t.token).number, t.start);
    // -7.25 is exact in binary, so equality is a fair check. Later rows are looked up after
    // earlier ones were set, so setting one token must not disturb another's start.
    vars.SetNumber(t.token, -7.25);
    EXPECT_EQ(vars.Lookup(t.token).number, -7.25);
  }
  SimState fresh;
  EXPECT_EQ(PanelVariables(fresh).Get(0x10B).number, 2.0) << "each store starts anew";
}

TEST(KeyEventsTest, RecordsEveryEventAndAppliesItsEffect) {
  KeyEvents events;
  std::uint32_t applied = 0;
  events.AddEffect(0x1011c, [&applied](std::uint32_t value) { applied = value; });
  // No effect is registered for 0x10070, yet Take must still return it, in trigger order.
  events.Trigger(0x10070, 0);
  events.Trigger(0x1011c, 16267);
  EXPECT_EQ(applied, 16267u);
  EXPECT_EQ(events.Take(), (std::vector<KeyEvent>{{0x10070, 0}, {0x1011c, 16267}}));
  EXPECT_TRUE(events.Take().empty());
}

TEST(PanelFailuresTest, KnowsTheFourKeys) {
  PanelFailures failures;
  for (std::int32_t key : {1, 5, 9, 10}) {
    EXPECT_FALSE(failures.Failed(key));
    failures.Set(key, true);
    EXPECT_TRUE(failures.Failed(key));
    failures.Set(key, false);
    EXPECT_FALSE(failures.Failed(key));
  }
  // 2 lies between accepted keys: the accepted keys are a list, not a range.
  EXPECT_THROW(failures.Set(2, true), std::invalid_argument);
  EXPECT_THROW(failures.Set(0, true), std::invalid_argument);
}

}  // namespace
}  // namespace merrow::sim
