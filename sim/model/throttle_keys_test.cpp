/*
 * Triggers each lever's key event and follows the position into the panel variables and, for the
 * two throttles, on into the bound offset. The parameterised test runs once per lever and also
 * checks that the other five stay put. The last test leaves the keys out and goes between token
 * and offset in both directions.
 */
#include "sim/model/throttle_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/named_case.h"

namespace merrow::sim {
namespace {

using test_support::PrintTo;

// Joins the bytes low byte first; the cast then makes 0xF000 into -4096.
std::int16_t PeekS16(const SimState& state, std::uint32_t offset) {
  const std::vector<std::uint8_t> bytes = state.Read(offset, 2);
  return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

struct LeverCase {
  const char* name;
  std::uint32_t eventId;
  std::uint32_t token;
  // Empty for a lever that no offset is bound to.
  std::optional<std::uint32_t> offset;
};

class ThrottleKeysTest : public testing::TestWithParam<LeverCase> {
 protected:
  ThrottleKeysTest() { AddThrottleKeyEffects(keys, vars); }

  SimState state;
  // Built on the state, which therefore has to be declared first.
  PanelVariables vars{state};
  KeyEvents keys;
};

TEST_P(ThrottleKeysTest, TheEventSetsItsLeverAndOnlyItsLever) {
  const LeverCase& c = GetParam();
  // 0xFFFFF000 is -4096 as a signed number, so it is held at 0, the lower end.
  const struct {
    std::uint32_t value;
    double position;
  } sent[] = {{16383, 16383.0},
              {0, 0.0},
              {214, 214.0},
              // Beyond the travel: held at its ends.
              {16384, 16383.0},
              {70000, 16383.0},
              {0xFFFFF000u, 0.0}};
  for (const auto& s : sent) {
    SCOPED_TRACE(s.value);
    keys.Trigger(c.eventId, s.value);
    EXPECT_EQ(vars.Get(c.token).number, s.position);
    if (c.offset) {
      EXPECT_EQ(PeekS16(state, *c.offset), s.position);
    }
    // The other levers start at 0 and nothing here sets them, so a value in one of them means an
    // event reached the wrong token.
    for (const ThrottleKey& other : kThrottleKeys) {
      if (other.token != c.token) {
        EXPECT_EQ(vars.Get(other.token).number, 0.0) << other.token;
      }
    }
  }
  const std::vector<KeyEvent> taken = keys.Take();
  // Each trigger is recorded, also those whose position had to be held.
  ASSERT_EQ(taken.size(), std::size(sent));
  EXPECT_EQ(taken[0], (KeyEvent{c.eventId, 16383}));
}

INSTANTIATE_TEST_SUITE_P(Levers, ThrottleKeysTest,
                         testing::Values(LeverCase{"engine1_throttle", 0x1011c, 0x80, 0x088C},
                                         LeverCase{"engine1_middle", 0x10183, 0x81, std::nullopt},
                                         LeverCase{"engine1_outer", 0x1017f, 0x82, std::nullopt},
                                         LeverCase{"engine2_throttle", 0x1011d, 0xa3, 0x0924},
                                         LeverCase{"engine2_middle", 0x10184, 0xa4, std::nullopt},
                                         LeverCase{"engine2_outer", 0x10180, 0xa5, std::nullopt}),
                         test_support::CaseName());

TEST(ThrottleLeverOffsets, AreTheThrottleTokensWhicheverSideSetsThem) {
  SimState state;
  PanelVariables vars(state);
  const std::uint8_t reverse[] = {0x00, 0xF0};  // -4096
  // A poke does not pass through the key effect's clamp, so reverse reaches the token.
  state.Poke(0x0924, reverse);
  EXPECT_EQ(vars.Get(0xa3).number, -4096.0);
  vars.SetNumber(0x80, 12000);
  EXPECT_EQ(PeekS16(state, 0x088C), 12000);
  // The offsets are 16 bits wide: the token refuses what they cannot hold.
  EXPECT_THROW(vars.SetNumber(0x80, 40000), std::invalid_argument);
  // The refused 40000 leaves the earlier value in place.
  EXPECT_EQ(vars.Get(0x80).number, 12000.0);
  // The lever offsets of one engine do not touch the other's.
  EXPECT_EQ(PeekS16(state, 0x088C + 0x98), -4096);
  // The engines' offsets lie 0x98 apart: 0x0924 - 0x98 is 0x088C.
  EXPECT_EQ(PeekS16(state, 0x0924 - 0x98), 12000);
}

}  // namespace
}  // namespace merrow::sim
