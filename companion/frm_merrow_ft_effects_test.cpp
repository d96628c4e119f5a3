/*
 * Fires the form's timer tick against a fake simulator and compares the link exchanges, yields and
 * log lines it makes with expected traces. Start writes the settings, shows the form and opens the
 * link; a test then pokes simulator offsets and calls TickTrace, which turns one tick into text
 * entries and leaves its log lines in tickLog. Yields divide a trace into parts: engine lights
 * before the first, burnout after it, ground tests and water glue after the second. The fixtures
 * for a single effect cut out their part by yield number, so a yield or exchange added to the tick
 * shifts the numbers they rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "companion/frm_merrow_ft.h"
#include "companion/frm_merrow_ft_fixture.h"
#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;
using Trace = std::vector<std::string>;
using Lines = std::vector<std::string>;

// Logged once for an exchange answered with reply value 0, so the tests expect as many of these
// lines as there are failing exchanges.
constexpr const char* kBadData = "IPC request contains bad data";

// Lets an expected tick be written as blocks in order, with a braced list where one entry differs
// from the named traces.
Trace Join(std::initializer_list<Trace> parts) {
  Trace joined;
  for (const Trace& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

const Trace kYield = {"yield"};
// Holds while both fuel flows and the lights word are still zero: no engine bit gets set, so both
// written bytes are 00.
const Trace kEngineEffect = {"read 0x0918 8", "read 0x09B0 8", "read 0x0D0C 2",
                             "write 0x0D0C 0000"};
// With both means at or below the threshold the smoke word is still written, as zero, and no
// exchange with the failure flags follows.
const Trace kEngineBurnout = {"read 0x088C 2", "read 0x0924 2", "write 0x05D8 0000"};
const Trace kOnGround = {"read 0x0366 2"};
const Trace kSurface = {"read 0x31E8 4"};
// Outside the speed band neither wind nor heading is read, but the flaps are still written, as
// zero.
const Trace kGlueOutOfBand = {"read 0x02B4 4", "write 0x0BDC 00000000"};
// The bytes are 16383 (0x3FFF) as a 32-bit value with the lowest byte first.
const Trace kGlueFull = {"read 0x02B4 4", "read 0x0E90 2", "read 0x0580 4",
                         "write 0x0BDC ff3f0000"};
const Trace kGlueWindy = {"read 0x02B4 4", "read 0x0E90 2", "write 0x0BDC 00000000"};
// Differs from the windy trace by the heading read: here the heading was tested and had turned too
// far.
const Trace kGlueTurned = {"read 0x02B4 4", "read 0x0E90 2", "read 0x0580 4",
                           "write 0x0BDC 00000000"};

// A read shows its offset and size, a write its offset and data bytes. The bytes stay in memory
// order, so a 16-bit 0xFFED appears as "edff".
std::string Describe(const link::FakeRecord& record) {
  char head[32];
  std::snprintf(head, sizeof head, "%s 0x%04X", record.kind == 1 ? "read" : "write",
                static_cast<unsigned>(record.offset));
  std::string text = head;
  if (record.kind == 1) return text + " " + std::to_string(record.sizeBytes);
  text += ' ';
  for (const std::uint8_t byte : record.data) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(byte));
    text += digits;
  }
  return text;
}

// The heading in the simulator's units for an angle in degrees.
std::int32_t HeadingUnits(double degrees) {
  // Angles of 180 degrees and more wrap to negative values in the conversion: 270 degrees is
  // 3221225472 units, which becomes -1073741824, the same as -90 degrees.
  return static_cast<std::int32_t>(std::llround(degrees * 4294967296.0 / 360.0));
}

// Turns a heading by a number of units, through +-180 degrees as the simulator does.
std::int32_t Turned(std::int32_t heading, std::int32_t units) {
  // The sum is made unsigned because a turn past 180 degrees would overflow a signed addition,
  // which is undefined behaviour.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(heading) +
                                   static_cast<std::uint32_t>(units));
}

class EffectsTest : public ::testing::Test, public FormFixture {
 protected:
  // The form with these settings (and DEBUG) beside a simulator with its aircraft loaded,
  // the link open.
  void Start(const std::string& settingsLines) {
    // The section name must equal the title given to StartServer below; with another title in the
    // simulator a tick runs no effect.
    WriteSettings("[Flying boat A]\r\nDEBUG=1\r\n" + settingsLines);
    Show();
    StartServer("Flying boat A");
    link::LinkResult code = link::LinkResult::kOk;
    ASSERT_TRUE(link.LinkOpen(code));
  }

  // Both values are needed: the surface is read only when the on-ground byte is not zero, and 2 is
  // the surface that counts as water.
  void OnWater() {
    server.PokeValue<std::uint16_t>(0x0366, 1);
    server.PokeValue<std::uint32_t>(0x31E8, 2);
  }

  // One tick: the effects' exchanges and the yields in their order, the title read left out.
  // The exchanges numbered in failing (the effects' first is 0) are answered as bad data,
  // which serves nothing; they are marked " fails". tickLog gets the tick's log lines but
  // the title.
  Trace TickTrace(const std::set<int>& failing = {}) {
    // Drops what Start exchanged, so that index 0 is this tick's title read.
    server.ClearExchanges();
    const std::size_t logLinesBefore = LogLines().size();
    std::vector<std::size_t> yieldsAfter;
    // The number of exchanges made so far is enough to put the yield back in its place when the
    // trace is built.
    eventLoop.onYield = [&] { yieldsAfter.push_back(server.exchanges().size()); };
    // Starting at -1 gives that number to the title read, so failing sets that count from 0 leave
    // it answered.
    int next = -1;
    server.beforeServe = [&](link::FakeExchange&) {
      server.replyValue = failing.contains(next++) ? 0 : 1;
    };
    Tick();
    // Both callbacks capture locals of this call by reference, so they must be gone before it
    // returns.
    eventLoop.onYield = nullptr;
    server.beforeServe = nullptr;
    server.replyValue = 1;

    const std::vector<link::FakeExchange>& exchanges = server.exchanges();
    EXPECT_FALSE(exchanges.empty());
    if (exchanges.empty()) return {};
    EXPECT_EQ(Describe(exchanges[0].records.at(0)), "read 0x3D00 598");
    Trace trace;
    std::size_t yield = 0;
    // Runs one step past the last exchange so that yields after it are still added: with 3
    // exchanges, a yield recorded at count 3 is added at i = 3, before the break.
    for (std::size_t i = 1; i <= exchanges.size(); ++i) {
      // A yield recorded after i exchanges belongs before exchange i. Equal counts give yields in
      // a row, as when both engine effects are off.
      for (; yield < yieldsAfter.size() && yieldsAfter[yield] == i; ++yield) {
        trace.push_back("yield");
      }
      if (i == exchanges.size()) break;
      for (const link::FakeRecord& record : exchanges[i].records) {
        // Exchange 0 is the title read, so exchange i carries the failing number i - 1.
        trace.push_back(Describe(record) +
                        (failing.contains(static_cast<int>(i) - 1) ? " fails" : ""));
      }
    }
    const Lines log = LogLines();
    // Skips the lines that Start and earlier ticks left in the log.
    tickLog.assign(log.begin() + static_cast<std::ptrdiff_t>(logLinesBefore), log.end());
    EXPECT_FALSE(tickLog.empty());
    if (!tickLog.empty()) tickLog.erase(tickLog.begin());
    return trace;
  }

  // The entries between yield number `yields` and the next one (the whole rest at the end).
  static Trace Segment(const Trace& trace, int yields) {
    Trace segment;
    int seen = 0;
    for (const std::string& entry : trace) {
      if (entry == "yield") {
        // The yield that closes the wanted part stops the walk; earlier ones only raise the count.
        // For a, yield, b, yield, c and yields = 1 the result is b.
        if (seen++ == yields) break;
      } else if (seen == yields) {
        segment.push_back(entry);
      }
    }
    return segment;
  }

  // Replaced by the next TickTrace, so a test must check it before ticking again.
  Lines tickLog;
};

// ---- the dispatcher

struct DispatchCase {
  const char* name;
  const char* settings;
  std::uint16_t onGround;  // at 0x0366
  std::uint32_t surface;   // at 0x31E8
  // Numbered as in TickTrace: with both engine effects off, 0 is the on-ground read and 1 the
  // surface read.
  std::set<int> failing;
  Trace trace;
};

class DispatchTest : public EffectsTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, OneTickMakesTheseExchangesAndYieldsInOrder) {
  const DispatchCase& c = GetParam();
  Start(c.settings);
  server.PokeValue(0x0366, c.onGround);
  server.PokeValue(0x31E8, c.surface);
  EXPECT_EQ(TickTrace(c.failing), c.trace);
  // Also proves that a tick without failures logs nothing beyond the title line.
  EXPECT_EQ(tickLog, Lines(c.failing.size(), kBadData));
  EXPECT_EQ(exits, 0);
}

constexpr const char* kAllOn = "ENGINEEFFECT=1\r\nENGINEBURNOUT=1\r\nGLUEEFFECT=1\r\n";

// An effect that is switched off still leaves its yield, hence the two leading yields. Only the
// lowest byte decides: 0x0100 is in the air, 0x203 is surface 3 and so not water, 0xABCDEF02 is
// surface 2. A tick on land ends without a last yield, while one in the air or on water ends with
// it.
INSTANTIATE_TEST_SUITE_P(
    Effects, DispatchTest,
    ::testing::Values(
        DispatchCase{"AllOffInTheAir", "", 0, 2, {}, Join({kYield, kYield, kOnGround, kYield})},
        DispatchCase{"AllOffOnLand", "", 1, 4, {}, Join({kYield, kYield, kOnGround, kSurface})},
        DispatchCase{
            "AllOffOnWater", "", 1, 2, {}, Join({kYield, kYield, kOnGround, kSurface, kYield})},
        DispatchCase{"AllOnInTheAirWhateverTheSecondByte",
                     kAllOn,
                     0x0100,
                     2,
                     {},
                     Join({kEngineEffect, kYield, kEngineBurnout, kYield, kOnGround, kYield})},
        DispatchCase{"AllOnOnLand",
                     kAllOn,
                     1,
                     0x203,
                     {},
                     Join({kEngineEffect, kYield, kEngineBurnout, kYield, kOnGround, kSurface})},
        DispatchCase{"AllOnOnWaterWhateverTheOtherBytes",
                     kAllOn,
                     0xFF01,
                     0xABCDEF02,
                     {},
                     Join({kEngineEffect, kYield, kEngineBurnout, kYield, kOnGround, kSurface,
                           kGlueOutOfBand, kYield})},
        DispatchCase{"GlueAloneOnWater",
                     "GLUEEFFECT=1\r\n",
                     1,
                     2,
                     {},
                     Join({kYield, kYield, kOnGround, kSurface, kGlueOutOfBand, kYield})},
        DispatchCase{"BurnoutAloneOnWater",
                     "ENGINEBURNOUT=1\r\n",
                     1,
                     2,
                     {},
                     Join({kYield, kEngineBurnout, kYield, kOnGround, kSurface, kYield})},
        DispatchCase{"FailedOnGroundReadCountsAsInTheAir",
                     "GLUEEFFECT=1\r\n",
                     1,
                     2,
                     {0},
                     Join({kYield, kYield, {"read 0x0366 2 fails"}, kYield})},
        DispatchCase{"FailedSurfaceReadCountsAsNotWater",
                     "GLUEEFFECT=1\r\n",
                     1,
                     2,
                     {1},
                     Join({kYield, kYield, kOnGround, {"read 0x31E8 4 fails"}})}),
    test_support::CaseName());

TEST_F(EffectsTest, AnUnmatchedTickRunsNoEffect) {
  Start(kAllOn);
  OnWater();
  // The title no longer matches the settings section, so the tick must stop after the title read,
  // without even the yields that disabled effects leave.
  server.PokeText(0x3D00, "Another aircraft");
  EXPECT_EQ(TickTrace(), Trace{});
  EXPECT_EQ(eventLoop.yields(), 0);
}

TEST_F(EffectsTest, AnEventThatEndsTheProgramInsideAYieldEndsTheTick) {
  Start(kAllOn);
  OnWater();
  // Any event routine that meets the error rule while the tick yields.
  eventLoop.onYield = [this] {
    files.FailOpen(settingsPath(), "The file is locked by another program.");
    form->Form_Load();
  };
  server.ClearExchanges();
  // Fired directly because TickTrace would replace the onYield set above.
  Tick();
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(form->ended());
  EXPECT_EQ(eventLoop.yields(), 1);
  ASSERT_EQ(server.exchanges().size(), 1u + kEngineEffect.size())
      << "the title and the engine effect, nothing after the yield";
}

// ---- the engine lights

struct LightsCase {
  const char* name;
  double flow1;
  double flow2;
  std::uint16_t lights;  // at 0x0D0C before the tick
  std::set<int> failing;
  std::string written;
};

class LightsTest : public EffectsTest, public ::testing::WithParamInterface<LightsCase> {};

TEST_P(LightsTest, TheEngineBitsFollowTheFuelFlowsAndEveryOtherBitStays) {
  const LightsCase& c = GetParam();
  Start("ENGINEEFFECT=1\r\n");
  server.PokeValue(0x0918, c.flow1);
  server.PokeValue(0x09B0, c.flow2);
  server.PokeValue(0x0D0C, c.lights);
  Trace expected = {"read 0x0918 8", "read 0x09B0 8", "read 0x0D0C 2", "write 0x0D0C " + c.written};
  // The engine lights come first in the tick, so the failing numbers are also the indexes of the
  // expected entries: flows 0 and 1, lights read 2, write 3.
  for (const int failing : c.failing) expected[static_cast<std::size_t>(failing)] += " fails";
  EXPECT_EQ(Segment(TickTrace(c.failing), 0), expected);
  EXPECT_EQ(tickLog, Lines(c.failing.size(), kBadData));
}

// Engine 1 has bit 0x0010 and engine 2 bit 0x0002, so 0xFFFF with both stopped becomes 0xFFED,
// written "edff". Any flow that differs from zero counts as running, including negative, tiny and
// not-a-number values. A failed read counts as zero: losing the lights read drops the other bits,
// and 0xFFFF ends as 0x0012, written "1200".
INSTANTIATE_TEST_SUITE_P(
    Flows, LightsTest,
    ::testing::Values(
        LightsCase{"BothStoppedClearOnlyTheirBits", 0.0, 0.0, 0xFFFF, {}, "edff"},
        LightsCase{"Engine1Running", 12.5, 0.0, 0x0000, {}, "1000"},
        LightsCase{"Engine2NegativeFlowCountsAsRunning", 0.0, -0.25, 0x8400, {}, "0284"},
        LightsCase{"BothRunningKeepTheOtherBits", 1.0, 1e-300, 0xA541, {}, "53a5"},
        LightsCase{"NegativeZeroIsStopped", -0.0, 0.0, 0x0012, {}, "0000"},
        LightsCase{"NotANumberIsRunning",
                   std::numeric_limits<double>::quiet_NaN(),
                   0.0,
                   0x0000,
                   {},
                   "1000"},
        LightsCase{"FailedFlowReadClearsItsBit", 3.0, 4.0, 0x0012, {0}, "0200"},
        LightsCase{"FailedLightsReadWritesTheEngineBitsAlone", 3.0, 4.0, 0xFFFF, {2}, "1200"},
        LightsCase{"FailedWriteIsLogged", 3.0, 0.0, 0x0000, {3}, "1000"}),
    test_support::CaseName());

// ---- the engine burnout

class FormBurnoutTest : public EffectsTest {
 protected:
  void SetUp() override { Start("ENGINEBURNOUT=1\r\n"); }
  // Lever values are signed 16-bit numbers; negative ones are reverse thrust.
  void Levers(std::int16_t engine1, std::int16_t engine2) {
    server.PokeValue(0x088C, engine1);
    server.PokeValue(0x0924, engine2);
  }
  void Histories(std::int16_t engine1, std::int16_t engine2) { FillHistories(engine1, engine2); }
  // With the engine lights off the first yield comes before any effect exchange, so failing number
  // 0 is engine 1's lever read.
  Trace BurnoutTrace(const std::set<int>& failing = {}) { return Segment(TickTrace(failing), 1); }
};

TEST_F(FormBurnoutTest, FromEmptyHistoriesFullThrottleSmokesAtThe983rdTick) {
  Levers(16383, 16383);
  // The mean is taken over all 1201 slots, empty ones included. After 982 ticks it is 16383 * 982
  // / 1201 = 13395.6, after 983 it is 13409.2, the first value above 13400.
  for (int tick = 1; tick <= 982; ++tick) {
    ASSERT_EQ(BurnoutTrace(), kEngineBurnout) << "tick " << tick;
  }
  EXPECT_EQ(random.draws, 0);
  // Engine 1 draws first: 0.5 in 297 holds, engine 2's 0 fails it.
  random.numbers = {0.5, 0.0};
  EXPECT_EQ(BurnoutTrace(), (Trace{"read 0x088C 2", "read 0x0924 2", "write 0x05D8 0100",
                                   "read 0x0B6B 1", "write 0x0B6B 0200"}));
  EXPECT_EQ(random.draws, 2);
  EXPECT_EQ(form->burnout().HistoryIndex(), 983);
  EXPECT_EQ(form->burnout().ThrottleHistory1()[983], 16383);
  EXPECT_EQ(form->burnout().ThrottleHistory1()[0], 0) << "the first sample went to slot 1";
  EXPECT_EQ(form->burnout().ThrottleHistory2()[984], 0);
}

TEST_F(FormBurnoutTest, TheIndexRunsThroughSlot1200AndWrapsToSlot0) {
  // Empty samples move the index on without changing a slot, so this reaches index 1199 without
  // running 1199 whole ticks.
  for (int tick = 0; tick < 1199; ++tick) form->burnout().TakeSamples({});
  Levers(100, 200);
  BurnoutTrace();
  EXPECT_EQ(form->burnout().HistoryIndex(), 1200);
  Levers(300, 400);
  BurnoutTrace();
  EXPECT_EQ(form->burnout().HistoryIndex(), 0);
  EXPECT_EQ(form->burnout().ThrottleHistory1()[1200], 100);
  EXPECT_EQ(form->burnout().ThrottleHistory2()[1200], 200);
  EXPECT_EQ(form->burnout().ThrottleHistory1()[0], 300);
  EXPECT_EQ(form->burnout().ThrottleHistory2()[0], 400);
}

TEST_F(FormBurnoutTest, BothEnginesFailingReadAndWriteTheFlagsTwiceEngine1First) {
  Histories(16383, 16383);
  Levers(16383, 16383);
  server.PokeValue<std::uint8_t>(0x0B6B, 0x40);
  // The flags are read as one byte but written as two, so this neighbouring byte ends as zero,
  // whatever it held.
  server.PokeValue<std::uint8_t>(0x0B6C, 0x77);
  random.numbers = {0.999999, 0.999999};  // certain at n = -1, whatever the draw
  // Engine 2 reads the flags again after engine 1's write, so both bits add up: 0x40, then 0x41,
  // then 0x43.
  EXPECT_EQ(BurnoutTrace(),
            (Trace{"read 0x088C 2", "read 0x0924 2", "write 0x05D8 0100", "read 0x0B6B 1",
                   "write 0x0B6B 4100", "read 0x0B6B 1", "write 0x0B6B 4300"}));
  EXPECT_EQ(random.draws, 2);
  EXPECT_EQ(server.PeekValue<std::uint16_t>(0x0B6B), 0x0043);
}

struct AloneCase {
  const char* name;
  std::int16_t engine1;  // every slot and the lever
  std::int16_t engine2;
  std::string flagsWritten;
};

class BurnoutAloneTest : public FormBurnoutTest, public ::testing::WithParamInterface<AloneCase> {};

TEST_P(BurnoutAloneTest, OnlyTheEngineAboveTheThresholdDrawsAndFails) {
  const AloneCase& c = GetParam();
  Histories(c.engine1, c.engine2);
  Levers(c.engine1, c.engine2);
  // A draw of 0.0 makes the engine that draws fail; a second draw would show in the count below.
  random.numbers = {0.0};
  EXPECT_EQ(BurnoutTrace(), (Trace{"read 0x088C 2", "read 0x0924 2", "write 0x05D8 0100",
                                   "read 0x0B6B 1", "write 0x0B6B " + c.flagsWritten}));
  EXPECT_EQ(random.draws, 1) << "a mean of exactly 13400 draws nothing";
}

INSTANTIATE_TEST_SUITE_P(Engines, BurnoutAloneTest,
                         ::testing::Values(AloneCase{"Engine1", 16383, 13400, "0100"},
                                           AloneCase{"Engine2", 13400, 16383, "0200"}),
                         test_support::CaseName());

struct DrawCase {
  const char* name;
  double draw;
  bool fails;
};

class BurnoutDrawTest : public FormBurnoutTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(BurnoutDrawTest, OneLeverUnitAboveTheThresholdFailsOnceIn298) {
  Histories(13401, 0);
  Levers(13401, 0);
  random.numbers = {GetParam().draw};
  const Trace trace = BurnoutTrace();
  // Five entries are the two lever reads, the smoke write and the flags read and write; without a
  // failure the flags are left alone and three remain.
  EXPECT_EQ(trace.size(), GetParam().fails ? 5u : 3u);
  EXPECT_EQ(trace.at(2), "write 0x05D8 0100");
  EXPECT_EQ(random.draws, 1);
}

// 1 / 298 is about 0.003356, so the two draws lie just on either side of it.
INSTANTIATE_TEST_SUITE_P(Draws, BurnoutDrawTest,
                         ::testing::Values(DrawCase{"JustBelowOneIn298", 0.00335, true},
                                           DrawCase{"JustAboveOneIn298", 0.00336, false}),
                         test_support::CaseName());

TEST_F(FormBurnoutTest, SmokeGoesOffOnceBothMeansAreBackAtTheThreshold) {
  Histories(16383, 0);
  Levers(16383, 0);
  EXPECT_EQ(BurnoutTrace().at(2), "write 0x05D8 0100");
  Histories(13400, 13400);
  Levers(13400, 13400);
  // The smoking tick above already drew for engine 1, so the count starts again here.
  random.draws = 0;
  EXPECT_EQ(BurnoutTrace(), kEngineBurnout);
  EXPECT_EQ(random.draws, 0);
}

TEST_F(FormBurnoutTest, ReverseThrustIsStoredSignedAndLowersTheMean) {
  Histories(13400, 13400);
  // Read as unsigned, -1 would be 65535 and lift engine 2's mean to about 13443, and -4096 would
  // be 61440 and lift engine 1's to 13440; both would smoke.
  Levers(-4096, -1);
  EXPECT_EQ(BurnoutTrace(), kEngineBurnout) << "no smoke: the means went below the threshold";
  EXPECT_EQ(form->burnout().ThrottleHistory1()[1], -4096);
  EXPECT_EQ(form->burnout().ThrottleHistory2()[1], -1);
  EXPECT_EQ(random.draws, 0);
}

TEST_F(FormBurnoutTest, AFailedLeverReadKeepsTheOldSampleAndFailuresAreLogged) {
  // The helper goes once round and leaves the index at 0, so the next tick's samples are due in
  // slot 1.
  SetHistorySlot(1, {777, std::nullopt});
  Levers(500, 600);
  // Number 0 is engine 1's lever read and 2 the smoke write; the failed write does not stop the
  // tick, and both failures are logged.
  EXPECT_EQ(BurnoutTrace({0, 2}),
            (Trace{"read 0x088C 2 fails", "read 0x0924 2", "write 0x05D8 0000 fails"}));
  EXPECT_EQ(form->burnout().ThrottleHistory1()[1], 777);
  EXPECT_EQ(form->burnout().ThrottleHistory2()[1], 600);
  EXPECT_EQ(tickLog, (Lines{kBadData, kBadData}));
}

struct FlagsReadCase {
  const char* name;
  // Number 3 is engine 1's flags read. Engine 2's is 5, because engine 1's flags write takes 4.
  int failing;  // the exchange of the burnout that fails
  Trace flags;  // the exchanges after the smoke write
  std::uint8_t flagsAfter;
};

class FlagsReadTest : public FormBurnoutTest,
                      public ::testing::WithParamInterface<FlagsReadCase> {};

TEST_P(FlagsReadTest, AFailedFlagsReadIsLoggedAndWritesNothingForThatEngine) {
  const FlagsReadCase& c = GetParam();
  // With every sample at 16383 failure is certain for both engines, so the draws need no script.
  Histories(16383, 16383);
  Levers(16383, 16383);
  server.PokeValue<std::uint8_t>(0x0B6B, 0x40);
  EXPECT_EQ(BurnoutTrace({c.failing}),
            Join({{"read 0x088C 2", "read 0x0924 2", "write 0x05D8 0100"}, c.flags}));
  EXPECT_EQ(server.PeekValue<std::uint8_t>(0x0B6B), c.flagsAfter);
  EXPECT_EQ(tickLog, Lines{kBadData});
}

INSTANTIATE_TEST_SUITE_P(
    Engines, FlagsReadTest,
    ::testing::Values(
        FlagsReadCase{
            "Engine1", 3, {"read 0x0B6B 1 fails", "read 0x0B6B 1", "write 0x0B6B 4200"}, 0x42},
        FlagsReadCase{
            "Engine2", 5, {"read 0x0B6B 1", "write 0x0B6B 4100", "read 0x0B6B 1 fails"}, 0x41}),
    test_support::CaseName());

// ---- the water glue

class GlueTest : public EffectsTest {
 protected:
  void SetUp() override {
    Start("GLUEEFFECT=1\r\n");
    OnWater();
  }
  void Conditions(double speedMps, std::uint16_t windKnots, std::int32_t heading) {
    // The conversion cuts off fractions of a unit, so tests at the exact edges of the band poke
    // the raw value instead.
    server.PokeValue(0x02B4, static_cast<std::int32_t>(speedMps * 65536.0));
    server.PokeValue(0x0E90, windKnots);
    server.PokeValue(0x0580, heading);
  }
  // A heading tested in the band and calm, as the last tested one.
  void SetPrevHeading(std::int32_t heading) {
    // Calls the glue directly, without a tick. 17 m/s and no wind are enough to reach the heading
    // test, which stores the heading whether or not it was held.
    form->waterGlue().Flaps({17 * 65536, std::uint16_t{0}, heading});
    ASSERT_EQ(form->waterGlue().PrevHeading(), heading);
  }
  // The glue's exchanges of one tick; failing counts from the glue's first exchange.
  Trace GlueTrace(const std::set<int>& failing = {}) {
    std::set<int> inTick;
    // The on-ground and surface reads take numbers 0 and 1 of the tick, so the glue's own
    // exchanges start at 2.
    for (const int index : failing) inTick.insert(index + 2);
    const Trace segment = Segment(TickTrace(inTick), 2);
    // A shorter part would put begin() + 2 past its end.
    if (segment.size() < 2) {
      ADD_FAILURE() << "no surface test on water";
      return segment;
    }
    EXPECT_EQ(Trace(segment.begin(), segment.begin() + 2), Join({kOnGround, kSurface}));
    return Trace(segment.begin() + 2, segment.end());
  }
};

struct BandCase {
  const char* name;
  std::int32_t groundSpeed;  // 1/65536 m/s
  bool inBand;
};

class GlueBandTest : public GlueTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(GlueBandTest, FullFlapsOnlyFrom17To29MetresPerSecondRoundedHalfToEven) {
  Conditions(0, 0, 0);
  server.PokeValue(0x02B4, GetParam().groundSpeed);
  EXPECT_EQ(GlueTrace(), GetParam().inBand ? kGlueFull : kGlueOutOfBand);
  EXPECT_EQ(server.PeekValue<std::int32_t>(0x0BDC), GetParam().inBand ? 16383 : 0);
}

// 33 * 32768 is 16.5 m/s, which rounds to the even 16 and stays out, while one unit more rounds to
// 17. 59 * 32768 is 29.5 m/s, which rounds to the even 30 and is out, while one unit less rounds
// to 29.
INSTANTIATE_TEST_SUITE_P(Speeds, GlueBandTest,
                         ::testing::Values(BandCase{"V16", 16 * 65536, false},
                                           BandCase{"V16AndAHalfIs16", 33 * 32768, false},
                                           BandCase{"JustAbove16AndAHalf", 33 * 32768 + 1, true},
                                           BandCase{"V17", 17 * 65536, true},
                                           BandCase{"V29", 29 * 65536, true},
                                           BandCase{"JustBelow29AndAHalf", 59 * 32768 - 1, true},
                                           BandCase{"V29AndAHalfIs30", 59 * 32768, false},
                                           BandCase{"V30", 30 * 65536, false},
                                           BandCase{"Backwards20", -20 * 65536, false}),
                         test_support::CaseName());

struct WindCase {
  const char* name;
  std::uint16_t wind;  // at 0x0E90
  bool calm;
};

class GlueWindTest : public GlueTest, public ::testing::WithParamInterface<WindCase> {};

TEST_P(GlueWindTest, TheHeadingIsTestedOnlyBelow6Knots) {
  Conditions(20, GetParam().wind, 0);
  EXPECT_EQ(GlueTrace(), GetParam().calm ? kGlueFull : kGlueWindy);
}

// The wind is a whole unsigned 16-bit word: 0x0105 is 261 knots, and 0xFFFF is 65535 rather than a
// calm -1.
INSTANTIATE_TEST_SUITE_P(Winds, GlueWindTest,
                         ::testing::Values(WindCase{"Calm", 0, true}, WindCase{"Knots5", 5, true},
                                           WindCase{"Knots6", 6, false},
                                           WindCase{"SecondByteCounts256", 0x0105, false},
                                           WindCase{"Unsigned", 0xFFFF, false}),
                         test_support::CaseName());

struct HeadingCase {
  const char* name;
  std::int32_t previous;
  std::int32_t heading;
  bool held;
};

class GlueHeadingTest : public GlueTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(GlueHeadingTest, HeldWhenTheShorterTurnSinceTheLastTestIsBelowOneDegree) {
  const HeadingCase& c = GetParam();
  SetPrevHeading(c.previous);
  Conditions(20, 0, c.heading);
  EXPECT_EQ(GlueTrace(), c.held ? kGlueFull : kGlueTurned);
  // The new heading is stored even when the test fails, so the next tick measures its turn from
  // here.
  EXPECT_EQ(form->waterGlue().PrevHeading(), c.heading);
}

// One degree is 11930464.71 units.
const std::int32_t kNearSouth = std::numeric_limits<std::int32_t>::max() - 5965232;

// Turn100 fails by a fraction of a unit: the rounded headings are 11930465 units apart, just over
// one degree. Opposite differs by exactly -2147483648, a value with no positive counterpart in 32
// bits, and must still count as turned.
INSTANTIATE_TEST_SUITE_P(
    Headings, GlueHeadingTest,
    ::testing::Values(HeadingCase{"Turn099", HeadingUnits(10), HeadingUnits(10.99), true},
                      HeadingCase{"Turn100", HeadingUnits(10), HeadingUnits(11), false},
                      HeadingCase{"JustBelowOneDegree", 0, 11930464, true},
                      HeadingCase{"JustAboveOneDegree", 0, 11930465, false},
                      HeadingCase{"WestOfNorth", 0, HeadingUnits(-0.99), true},
                      HeadingCase{"AcrossNorth", HeadingUnits(-0.4), HeadingUnits(0.5), true},
                      HeadingCase{"HoldingSouthAcross180", HeadingUnits(179.7),
                                  HeadingUnits(-179.8), true},
                      HeadingCase{"JustBelowOneDegreeAcrossSouth", kNearSouth,
                                  Turned(kNearSouth, 11930464), true},
                      HeadingCase{"JustAboveOneDegreeAcrossSouth", kNearSouth,
                                  Turned(kNearSouth, 11930465), false},
                      HeadingCase{"Opposite", HeadingUnits(90), HeadingUnits(-90), false}),
    test_support::CaseName());

TEST_F(GlueTest, TheFirstTestComparesWithNorthAndAPauseKeepsTheLastTestedHeading) {
  Conditions(20, 0, HeadingUnits(90));
  EXPECT_EQ(GlueTrace(), kGlueTurned) << "pointing east: turned from north";
  EXPECT_EQ(form->waterGlue().PrevHeading(), HeadingUnits(90));
  Conditions(10, 0, HeadingUnits(180));
  EXPECT_EQ(GlueTrace(), kGlueOutOfBand);
  Conditions(20, 7, HeadingUnits(270));
  EXPECT_EQ(GlueTrace(), kGlueWindy);
  EXPECT_EQ(form->waterGlue().PrevHeading(), HeadingUnits(90));
  // 90.5 is within one degree of the stored 90 but far from 180 and 270, so full flaps here prove
  // that neither skipped heading was stored.
  Conditions(20, 0, HeadingUnits(90.5));
  EXPECT_EQ(GlueTrace(), kGlueFull);
}

TEST_F(GlueTest, TheFirstTestNearNorthGivesFullFlaps) {
  Conditions(20, 0, HeadingUnits(-0.5));
  EXPECT_EQ(GlueTrace(), kGlueFull);
}

struct GlueFailureCase {
  const char* name;
  std::uint16_t wind;
  int failing;  // the glue's exchange that fails
  Trace trace;
  std::int32_t previousAfter;
};

class GlueFailureTest : public GlueTest, public ::testing::WithParamInterface<GlueFailureCase> {};

TEST_P(GlueFailureTest, AFailedRequestIsLoggedAndItsValueIsZero) {
  const GlueFailureCase& c = GetParam();
  // Within one degree of north but not zero, so a failed heading read counts as held and its
  // stored 0 can be told from the old value.
  SetPrevHeading(HeadingUnits(0.3));
  Conditions(20, c.wind, HeadingUnits(45));
  EXPECT_EQ(GlueTrace({c.failing}), c.trace);
  EXPECT_EQ(form->waterGlue().PrevHeading(), c.previousAfter);
  EXPECT_EQ(tickLog, Lines{kBadData});
}

// A failed speed read gives 0, out of the band, and the old heading stays. A failed wind read
// hides the 30 knots, so the heading is tested. A failed flaps write comes after the test, so 45
// degrees is already stored.
INSTANTIATE_TEST_SUITE_P(
    Requests, GlueFailureTest,
    ::testing::Values(GlueFailureCase{"GroundSpeedIsZero",
                                      0,
                                      0,
                                      {"read 0x02B4 4 fails", "write 0x0BDC 00000000"},
                                      HeadingUnits(0.3)},
                      GlueFailureCase{"WindIsCalm",
                                      30,
                                      1,
                                      {"read 0x02B4 4", "read 0x0E90 2 fails", "read 0x0580 4",
                                       "write 0x0BDC 00000000"},
                                      HeadingUnits(45)},
                      GlueFailureCase{"HeadingIsNorth",
                                      0,
                                      2,
                                      {"read 0x02B4 4", "read 0x0E90 2", "read 0x0580 4 fails",
                                       "write 0x0BDC ff3f0000"},
                                      0},
                      GlueFailureCase{"FlapsWriteIsLogged",
                                      0,
                                      3,
                                      {"read 0x02B4 4", "read 0x0E90 2", "read 0x0580 4",
                                       "write 0x0BDC 00000000 fails"},
                                      HeadingUnits(45)}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::companion
