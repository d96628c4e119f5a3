/*
 * Drives the fuel transfer against a fake link server and plain-value variables, and checks the
 * exact offsets and values it sends. A typical test builds a TransferFixture, connects it through
 * a probe, sets the flight conditions and tank levels, presses a switch and then calls Step once
 * per simulated readout update. Assertions look at the recorded exchanges turned into text, the
 * levels left in the server, and the lamp, sounds and phases. The phase list is shared by the
 * whole file and emptied when a fixture is built, so two fixtures alive at once would mix their
 * phases.
 */
#include "gauges/fuel/fuel_transfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gauges/fuel/fake_fuel_gauge.h"
#include "gauges/fuel/lamps.h"
#include "link/fake/fake_link_server.h"
#include "tests/support/named_case.h"

namespace merrow::tankwise {
namespace {

using test_support::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using V = FuelVariable;

// Indices into the offset arrays and levels(); they must keep the tank order of SimOffsetTable,
// where each side's main tank comes directly before its auxiliary.
constexpr std::size_t kLeftMain = 0;
constexpr std::size_t kLeftAux = 1;
constexpr std::size_t kRightMain = 2;
constexpr std::size_t kRightAux = 3;

// The generate routine is a plain routine of the module; the tests record its phases.
std::vector<std::uint32_t> generatedPhases;
// GenerateRoutine is a bare function pointer and cannot carry a fixture with it, which is why the
// phases go to a list outside the fixture.
void RecordGenerate(std::uint32_t phase) {
  generatedPhases.push_back(phase);
}

// One record of an exchange as "read 0x0b7c" or "write 0x0b84 419435" (a 32-bit value).
std::string Describe(const link::FakeRecord& record) {
  char text[64];
  // Kind 1 is printed as a read with its size in bytes; a record of another kind is printed as a
  // write with its value.
  if (record.kind == 1) {
    std::snprintf(text, sizeof text, "read 0x%04x %u", record.offset, record.sizeBytes);
    return text;
  }
  std::int32_t value = 0;
  // Only a four-byte payload is decoded. A write of another size prints 0, so it fails a
  // comparison that expects a real level or the -1 mark.
  if (record.data.size() == sizeof value) std::memcpy(&value, record.data.data(), sizeof value);
  std::snprintf(text, sizeof text, "write 0x%04x %d", record.offset, value);
  return text;
}

// Wires one FuelTransfer to the fakes, for an aircraft that has both main and auxiliary tanks
// unless a test changes the state before stepping.
class TransferFixture {
 public:
  TransferFixture() {
    generatedPhases.clear();
    state.hasMainTanks = true;
    state.hasAuxTanks = true;
  }

  // The simulator's window of the class, and a probe that finds it.
  void Connect(const char* windowClass = "FS98MAIN") {
    server.AddWindow(windowClass);
    // The probe only returns its result; storing it in the state is the caller's job, as
    // InitializeFuelGauge does in the gauge. Without it the switches stay inert.
    state.linkAvailable = transfer.ProbeSimulatorLink();
    // A fatal assertion returns from this helper only, so the calling test continues after a
    // failure here.
    ASSERT_TRUE(state.linkAvailable);
    server.ClearExchanges();
  }
  void InFlight(double heightM) {
    // Altitude is in plain metres but the ground elevation is in metres x 256. With heightM 2000
    // the altitude is 2300 and the elevation 76800, which is 300 m, leaving 2000 m above the
    // ground.
    variables.Set(V::kAltitude, 300.0 + heightM);
    variables.Set(V::kGroundElevation, 300.0 * 256);
    variables.Set(V::kOnGround, 0.0);
  }
  void OnGround() {
    // The height above the ground is 0 here, far below the dump minimum, so a transfer can run
    // only through the on-ground branch of the gate.
    variables.Set(V::kAltitude, 300.0);
    variables.Set(V::kGroundElevation, 300.0 * 256);
    variables.Set(V::kOnGround, 1.0);
  }
  // Dereferences the table the probe selected, which is null until a probe finds a window; Connect
  // must come before this and before SetLevel and Level.
  const SimOffsetTable& Table() const { return *transfer.table(); }
  void SetLevel(std::size_t tank, std::int32_t level) {
    server.PokeValue<std::int32_t>(Table().levelOffsets[tank], level);
  }
  std::int32_t Level(std::size_t tank) const {
    return server.PeekValue<std::int32_t>(Table().levelOffsets[tank]);
  }
  void Press(TransferSide side) { transfer.PressTransferSwitch(state, side); }
  // Switches the side on and forgets the click.
  void Start(TransferSide side) {
    Press(side);
    // Clearing here lets a later check of the sounds see the stop tone alone.
    sound.played.clear();
    generatedPhases.clear();
  }
  // The records of one step's exchanges, one list per exchange.
  std::vector<std::vector<std::string>> Step() {
    // Both logs are emptied first, so the result and variables.calls describe this one update and
    // not the switch press or earlier steps.
    server.ClearExchanges();
    variables.calls.clear();
    transfer.RunTransferStep(state);
    std::vector<std::vector<std::string>> exchanges;
    for (const link::FakeExchange& exchange : server.exchanges()) {
      // Each exchange gets its own list, so a test can tell one batch of four reads from two
      // batches of two. The reference is used up before the next emplace_back can move the lists.
      std::vector<std::string>& records = exchanges.emplace_back();
      for (const link::FakeRecord& record : exchange.records) records.push_back(Describe(record));
    }
    return exchanges;
  }
  bool Running() const { return state.transferLeft || state.transferRight; }

  // Members are built in declaration order and destroyed in reverse. The link refers to the
  // server, and transfer refers to all the others, so transfer must stay last.
  link::FakeLinkServer server;
  link::BatchedLink link{server};
  FakeVariables variables;
  FakeSound sound;
  double transferLamp = kLampDark;
  FuelGaugeState state;
  FuelTransfer transfer{{server, link, variables, sound, transferLamp, RecordGenerate}};
};

// The windows are added in the order listed. A null table means that no known class is present,
// and the expected reads are then not compared.
struct ProbeCase {
  const char* name;
  std::vector<std::string> windows;
  const SimOffsetTable* table;
  std::vector<std::string> reads;
};

class ProbeTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeTest, SelectsTheTableByWindowClassAndReadsItsCapacitiesInOneBatch) {
  const ProbeCase& c = GetParam();
  TransferFixture f;
  platform::WindowHandle expectedWindow = 0;
  for (const std::string& windowClass : c.windows) {
    const platform::WindowHandle window = f.server.AddWindow(windowClass);
    // Remembers the handle of the class that should win, which need not be the first window added.
    if (c.table != nullptr && windowClass == c.table->windowClass) expectedWindow = window;
  }
  EXPECT_EQ(f.transfer.ProbeSimulatorLink(), c.table != nullptr);
  EXPECT_EQ(f.transfer.table(), c.table);
  EXPECT_EQ(f.transfer.window(), expectedWindow);
  // A successful probe must also leave nothing open: the link is opened again by the first switch
  // press, not kept from here.
  EXPECT_FALSE(f.link.isOpen());
  EXPECT_EQ(f.server.liveMappings(), 0u);
  EXPECT_EQ(f.server.liveAtoms(), 0u);
  // With no matching window the probe must give up before it touches the link, so not even a
  // failed send is counted.
  if (c.table == nullptr) {
    EXPECT_THAT(f.server.exchanges(), IsEmpty());
    EXPECT_EQ(f.server.sendAttempts(), 0u);
    return;
  }
  // Fatal, because the next line indexes the first exchange.
  ASSERT_EQ(f.server.exchanges().size(), 1u);
  const link::FakeExchange& exchange = f.server.exchanges()[0];
  EXPECT_EQ(exchange.mappingName, "FsasmLib:IPC:1A4:0");
  // The timeout is written out rather than taken from kLinkTimeoutMs, so changing that constant
  // shows up here.
  EXPECT_EQ(exchange.timeoutMs, 2000u);
  std::vector<std::string> reads;
  for (const link::FakeRecord& record : exchange.records) reads.push_back(Describe(record));
  EXPECT_EQ(reads, c.reads);
}

// The reads are the capacity offsets, each four above the level offset of the same tank. In
// first_class_wins the second class's window is added first, yet the first table is chosen: table
// order decides, not window order.
INSTANTIATE_TEST_SUITE_P(
    WindowClasses, ProbeTest,
    testing::Values(ProbeCase{"first_class",
                              {"FS6MAIN"},
                              &kFirstSimOffsetTable,
                              {"read 0x0b6c 4", "read 0x0b74 4", "read 0x0b84 4", "read 0x0b8c 4"}},
                    ProbeCase{"second_class",
                              {"FS98MAIN"},
                              &kSecondSimOffsetTable,
                              {"read 0x0b80 4", "read 0x0b88 4", "read 0x0b98 4", "read 0x0ba0 4"}},
                    ProbeCase{"first_class_wins",
                              {"FS98MAIN", "FS6MAIN"},
                              &kFirstSimOffsetTable,
                              {"read 0x0b6c 4", "read 0x0b74 4", "read 0x0b84 4", "read 0x0b8c 4"}},
                    ProbeCase{"no_window", {"UIPCMAIN"}, nullptr, {}}),
    test_support::CaseName());

// Each case breaks one stage of the exchange, and the probe must report false and release whatever
// it had already acquired.
TEST(ProbeFailureTest, AFailingBatchMeansNoLinkAndTheLinkIsClosed) {
  const struct {
    const char* what;
    void (*spoil)(link::FakeLinkServer&);
  } cases[] = {
      {"reply other than 1", [](link::FakeLinkServer& s) { s.replyValue = 0; }},
      {"send fails", [](link::FakeLinkServer& s) { s.sendFailures = 1; }},
      {"send times out",
       [](link::FakeLinkServer& s) {
         // The same failed send as the case before, but with an error code of 0, which stands for
         // a timeout.
         s.sendFailures = 1;
         s.sendFailureError = 0;
       }},
      {"no mapping", [](link::FakeLinkServer& s) { s.failCreateMapping = true; }},
      {"no message", [](link::FakeLinkServer& s) { s.failRegisterMessage = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TransferFixture f;
    f.server.AddWindow("FS98MAIN");
    c.spoil(f.server);
    EXPECT_FALSE(f.transfer.ProbeSimulatorLink());
    EXPECT_FALSE(f.link.isOpen());
    EXPECT_EQ(f.server.liveMappings(), 0u);
    EXPECT_EQ(f.server.liveAtoms(), 0u);
    // The count is 0 when the mapping or the message fails and 1 when the send or its reply does;
    // a failed probe is not repeated.
    EXPECT_LE(f.server.sendAttempts(), 1u);
  }
}

TEST(TransferSwitchTest, WithoutALinkTheSwitchesAreInert) {
  TransferFixture f;
  f.server.AddWindow("FS98MAIN");
  // The simulator window exists but no probe has run. Three presses are an odd number, so if they
  // toggled silently the right side would be left running and Running() would show it.
  for (const TransferSide side : {TransferSide::kLeft, TransferSide::kRight, TransferSide::kLeft}) {
    f.Press(side);
  }
  EXPECT_FALSE(f.Running());
  EXPECT_THAT(f.sound.played, IsEmpty());
  EXPECT_THAT(generatedPhases, IsEmpty());
  EXPECT_EQ(f.transferLamp, kLampDark);
  EXPECT_FALSE(f.link.isOpen());
  EXPECT_EQ(f.server.sendAttempts(), 0u);
}

TEST(TransferSwitchTest, TheFirstSideOpensTheLinkAndLightsTheLampTheSecondOnlyClicks) {
  TransferFixture f;
  f.Connect();
  // Checks that one press gave exactly one click and one generate call with phase 0, then clears
  // both logs so the next press is judged alone.
  const auto expectClickOnly = [&f](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_THAT(f.sound.played, ElementsAre(GaugeSound::kClick));
    EXPECT_THAT(generatedPhases, ElementsAre(0u));
    f.sound.played.clear();
    generatedPhases.clear();
  };

  f.Press(TransferSide::kLeft);
  expectClickOnly("left on");
  EXPECT_TRUE(f.state.transferLeft);
  EXPECT_EQ(f.transferLamp, kLampLit);
  EXPECT_TRUE(f.link.isOpen());
  EXPECT_EQ(f.link.connectionInUse(), 1u);  // the probe had 0

  f.Press(TransferSide::kRight);
  expectClickOnly("right on");
  EXPECT_TRUE(f.state.transferRight);
  EXPECT_EQ(f.link.connectionInUse(), 1u);

  // Set by hand because no step has run. These two values show whether a press ends the transfer
  // as a whole or just one side of it.
  f.state.refuelling = true;
  f.state.referenceFuel = 420;
  f.Press(TransferSide::kLeft);
  expectClickOnly("left off while right runs");
  EXPECT_FALSE(f.state.transferLeft);
  // The lamp, the refuelling flag and the reference belong to both sides together, so they survive
  // while the right side is still on.
  EXPECT_EQ(f.transferLamp, kLampLit);
  EXPECT_TRUE(f.state.refuelling);
  EXPECT_EQ(f.state.referenceFuel, 420);

  f.Press(TransferSide::kRight);
  expectClickOnly("right off");
  EXPECT_FALSE(f.Running());
  EXPECT_EQ(f.transferLamp, kLampDark);
  // Switching off the last side during a refuel clears the flag and zeroes the reference, because
  // the fuel on board has been raised and the old reference no longer fits.
  EXPECT_FALSE(f.state.refuelling);
  EXPECT_EQ(f.state.referenceFuel, 0);
  EXPECT_TRUE(f.link.isOpen()) << "the link stays open";

  // Switching on again keeps the open link.
  f.Press(TransferSide::kRight);
  // A second open would have taken a new connection number, as the first press did after the
  // probe; the number staying at 1 shows the link was reused.
  EXPECT_EQ(f.link.connectionInUse(), 1u);
  EXPECT_EQ(f.transferLamp, kLampLit);
}

// Counterpart of the refuelling case above: the flag is not set here, so the reference of 420 must
// survive when the last side goes off.
TEST(TransferSwitchTest, SwitchingOffADumpLeavesTheUsedReference) {
  TransferFixture f;
  f.Connect();
  f.Start(TransferSide::kLeft);
  f.state.referenceFuel = 420;
  f.Press(TransferSide::kLeft);
  EXPECT_EQ(f.state.referenceFuel, 420);
  EXPECT_EQ(f.transferLamp, kLampDark);
}

// The main tank starts at 424089 and the auxiliary at 420988. The first step writes 422536 and
// 419435; another step would take the auxiliary to 417882, below the floor of 419430, so from then
// on only the main tank is written.
TEST(TransferStepTest, ADumpLowersBothTanksToTheFloorAndEndsWhenNeitherCanGoLower) {
  TransferFixture f;
  f.Connect("FS98MAIN");
  f.InFlight(2000.0);
  f.SetLevel(kLeftMain, kLevelFloor + 3 * kLevelStep);
  f.SetLevel(kLeftAux, kLevelFloor + kLevelStep + 5);
  f.SetLevel(kRightMain, 5000000);
  f.Start(TransferSide::kLeft);
  f.state.referenceFuel = 300;

  const std::vector<std::string> reads = {"read 0x0b7c 4", "read 0x0b84 4"};
  EXPECT_THAT(f.Step(),
              ElementsAre(reads, ElementsAre("write 0x0b84 419435", "write 0x0b7c 422536")));
  // The gate looks up the altitude, the ground elevation and the on-ground flag once per step, in
  // this order.
  EXPECT_THAT(f.variables.calls, ElementsAre("lookup 0x49", "lookup 0x02", "lookup 0x3c"));
  EXPECT_THAT(f.Step(), ElementsAre(reads, ElementsAre("write 0x0b7c 420983")));
  // Landing exactly on the floor is allowed, and the side keeps running: it ends on the next step,
  // when neither tank can be lowered.
  EXPECT_THAT(f.Step(), ElementsAre(reads, ElementsAre("write 0x0b7c 419430")));
  EXPECT_TRUE(f.state.transferLeft);
  EXPECT_EQ(f.transferLamp, kLampLit);
  EXPECT_THAT(f.sound.played, IsEmpty());

  // Neither tank can go lower: the side ends, and the empty write batch is never sent.
  EXPECT_THAT(f.Step(), ElementsAre(reads));
  EXPECT_FALSE(f.Running());
  EXPECT_EQ(f.transferLamp, kLampDark);
  EXPECT_THAT(f.sound.played, ElementsAre(GaugeSound::kTransferStopped));
  // A transfer that ends by itself closes the link, unlike one switched off by hand. The reference
  // is kept because this was a dump.
  EXPECT_FALSE(f.link.isOpen());
  EXPECT_EQ(f.state.referenceFuel, 300);
  EXPECT_EQ(f.Level(kLeftMain), kLevelFloor);
  EXPECT_EQ(f.Level(kLeftAux), kLevelFloor + 5);
  EXPECT_EQ(f.Level(kRightMain), 5000000);
  EXPECT_EQ(f.transfer.levels()[kLeftMain], kLevelFloor - kLevelStep);  // stored, not written
}

// The levels are what the right side starts with; the two flags say which kinds of tank the
// aircraft has.
struct LowTankCase {
  const char* name;
  bool hasMainTanks, hasAuxTanks;
  std::int32_t main, aux;
  std::vector<std::string> writes;  // of the first step; none: the side ends at once
};

class LowTankTest : public testing::TestWithParam<LowTankCase> {};

TEST_P(LowTankTest, ATankBelowTheFloorIsNeverWrittenWhileDumping) {
  const LowTankCase& c = GetParam();
  TransferFixture f;
  f.Connect("FS98MAIN");
  f.InFlight(2000.0);
  f.state.hasMainTanks = c.hasMainTanks;
  f.state.hasAuxTanks = c.hasAuxTanks;
  f.SetLevel(kRightMain, c.main);
  f.SetLevel(kRightAux, c.aux);
  f.Start(TransferSide::kRight);
  // Both tanks of the side are read even when the aircraft lacks one kind; the flags affect only
  // what is written.
  const std::vector<std::string> reads = {"read 0x0b94 4", "read 0x0b9c 4"};
  if (c.writes.empty()) {
    EXPECT_THAT(f.Step(), ElementsAre(reads));
    EXPECT_FALSE(f.Running());
    EXPECT_THAT(f.sound.played, ElementsAre(GaugeSound::kTransferStopped));
  } else {
    EXPECT_THAT(f.Step(), ElementsAre(reads, c.writes));
    EXPECT_TRUE(f.state.transferRight);
  }
}

// The cases sit around the floor. A main tank at floor + 1552 would land at 419429, one unit too
// low, so it is not written. A full tank of 8388608 goes to 8387055. A full tank of a kind the
// aircraft lacks does not keep the side running.
INSTANTIATE_TEST_SUITE_P(
    TankKinds, LowTankTest,
    testing::Values(
        LowTankCase{"both_empty", true, true, 0, 0, {}},
        LowTankCase{"both_just_above_the_floor_by_less_than_a_step",
                    true,
                    true,
                    kLevelFloor + kLevelStep - 1,
                    kLevelFloor + 1,
                    {}},
        LowTankCase{"main_empty_aux_full", true, true, 0, 8388608, {"write 0x0b9c 8387055"}},
        LowTankCase{"aux_empty_main_full", true, true, 8388608, 0, {"write 0x0b94 8387055"}},
        LowTankCase{"no_aux_tanks_main_low", true, false, kLevelFloor, 8388608, {}},
        LowTankCase{"no_main_tanks_aux_low", false, true, 8388608, kLevelFloor, {}},
        LowTankCase{
            "no_main_tanks_aux_full", false, true, 8388608, 8388608, {"write 0x0b9c 8387055"}},
        LowTankCase{"no_tanks_at_all", false, false, 8388608, 8388608, {}}),
    test_support::CaseName());

// The main tank starts at 8387054 and the auxiliary at 8387044. The first step raises the
// auxiliary to 8388597. One more would give 8390150, above the ceiling, so the second step raises
// the main tank instead, to exactly 8388607.
TEST(TransferStepTest, ARefuelFillsTheAuxiliaryTankFirstAndNeverPassesTheCeiling) {
  TransferFixture f;
  f.Connect("FS6MAIN");
  f.OnGround();
  f.SetLevel(kLeftMain, kLevelCeiling - kLevelStep);
  f.SetLevel(kLeftAux, kLevelCeiling - kLevelStep - 10);
  f.Start(TransferSide::kLeft);
  f.state.referenceFuel = 300;

  const std::vector<std::string> reads = {"read 0x0b68 4", "read 0x0b70 4"};
  // This table has a mark offset, so the batch ends with -1 written there. The last step below
  // changes no level and therefore sends no mark either.
  EXPECT_THAT(f.Step(), ElementsAre(reads, ElementsAre("write 0x0b70 8388597", "write 0x0278 -1")));
  EXPECT_TRUE(f.state.refuelling);
  EXPECT_THAT(f.Step(), ElementsAre(reads, ElementsAre("write 0x0b68 8388607", "write 0x0278 -1")));
  EXPECT_THAT(f.sound.played, IsEmpty());
  EXPECT_EQ(f.state.referenceFuel, 300);

  EXPECT_THAT(f.Step(), ElementsAre(reads));
  EXPECT_FALSE(f.Running());
  EXPECT_THAT(f.sound.played, ElementsAre(GaugeSound::kTransferStopped));
  EXPECT_EQ(f.transferLamp, kLampDark);
  EXPECT_FALSE(f.link.isOpen());
  EXPECT_EQ(f.Level(kLeftMain), kLevelCeiling);
  EXPECT_EQ(f.Level(kLeftAux), kLevelCeiling - 10);
  // A refuel that ends resets the used fuel: the next update takes a new reference.
  EXPECT_FALSE(f.state.refuelling);
  EXPECT_EQ(f.state.referenceFuel, 0);
}

// The auxiliary level has room but the flag rules that tank out, so the main tank is filled at
// once, from 100 to 1653. The dump floor plays no part when filling, and this table has no mark to
// write.
TEST(TransferStepTest, ARefuelWithoutAuxiliaryTanksFillsTheMainTankOnly) {
  TransferFixture f;
  f.Connect("FS98MAIN");
  f.OnGround();
  f.state.hasAuxTanks = false;
  f.SetLevel(kRightMain, 100);
  f.SetLevel(kRightAux, 100);
  f.Start(TransferSide::kRight);
  EXPECT_THAT(f.Step(), ElementsAre(ElementsAre("read 0x0b94 4", "read 0x0b9c 4"),
                                    ElementsAre("write 0x0b94 1653")));
}

TEST(TransferStepTest, BothSidesRunInTheSameStepsLeftFirst) {
  TransferFixture f;
  f.Connect("FS6MAIN");
  f.InFlight(2000.0);
  for (const std::size_t tank : {kLeftMain, kLeftAux, kRightMain, kRightAux}) {
    // Each tank starts at 1000000 plus its index, so every written value identifies its tank: the
    // right auxiliary goes from 1000003 to 998450.
    f.SetLevel(tank, 1000000 + static_cast<std::int32_t>(tank));
  }
  f.Start(TransferSide::kLeft);
  f.Start(TransferSide::kRight);
  // Both sides share one read batch and one write batch. Within a side the auxiliary is written
  // before the main tank, and a single mark closes the batch for both.
  EXPECT_THAT(
      f.Step(),
      ElementsAre(ElementsAre("read 0x0b68 4", "read 0x0b70 4", "read 0x0b80 4", "read 0x0b88 4"),
                  ElementsAre("write 0x0b70 998448", "write 0x0b68 998447", "write 0x0b88 998450",
                              "write 0x0b80 998449", "write 0x0278 -1")));
}

// The elevation is the raw variable, in metres x 256, and a non-zero total flow means engines
// running. auxAfter is compared only in cases that do not stop.
struct GateCase {
  const char* name;
  double altitudeM, groundElevation, onGround;
  std::int32_t totalFlow;
  bool stops;
  bool refuellingAfter;  // from set
  std::int32_t auxAfter;
};

class GateTest : public testing::TestWithParam<GateCase> {};

TEST_P(GateTest, StopsWithTheToneBelowTheHeightOrWithEnginesRunningOnTheGround) {
  const GateCase& c = GetParam();
  TransferFixture f;
  f.Connect("FS98MAIN");
  for (const std::size_t tank : {kLeftMain, kLeftAux, kRightMain, kRightAux}) {
    f.SetLevel(tank, 4000000);
  }
  f.variables.Set(V::kAltitude, c.altitudeM);
  f.variables.Set(V::kGroundElevation, c.groundElevation);
  f.variables.Set(V::kOnGround, c.onGround);
  f.state.totalFlow = c.totalFlow;
  f.Start(TransferSide::kLeft);
  f.Start(TransferSide::kRight);
  // Set beforehand so the effect of the gate on the flag can be seen. The airborne cases still
  // dump with it set, so the direction of a step comes from the on-ground variable and not from
  // this flag.
  f.state.refuelling = true;
  f.state.referenceFuel = 250;

  const auto exchanges = f.Step();
  EXPECT_EQ(f.state.refuelling, c.refuellingAfter);
  EXPECT_EQ(f.state.referenceFuel, 250) << "the gate leaves the used reference alone";
  if (c.stops) {
    EXPECT_THAT(exchanges, IsEmpty());
    EXPECT_FALSE(f.Running());
    EXPECT_EQ(f.transferLamp, kLampDark);
    // One tone, although both sides were running.
    EXPECT_THAT(f.sound.played, ElementsAre(GaugeSound::kTransferStopped));
    EXPECT_FALSE(f.link.isOpen());
  } else {
    EXPECT_EQ(exchanges.size(), 2u);
    EXPECT_TRUE(f.state.transferLeft && f.state.transferRight);
    EXPECT_EQ(f.Level(kLeftAux), c.auxAfter) << "in the air a step dumps, on the ground it fills";
    EXPECT_EQ(f.transferLamp, kLampLit);
    EXPECT_THAT(f.sound.played, IsEmpty());
  }
}

// The minimum itself passes: 1500 m over ground at 433.2 m is 1066.8 m. Over ground at 434 m it is
// 1066 m and stops, even with no flow. On the ground the height is ignored: 5000 m with a flow of
// 12 still stops, and that case alone clears the refuelling flag.
INSTANTIATE_TEST_SUITE_P(
    HeightAndGround, GateTest,
    testing::Values(
        GateCase{"at_the_minimum_height", 1066.8, 0.0, 0.0, 40, false, true, 4000000 - kLevelStep},
        GateCase{"at_the_minimum_over_high_ground", 1500.0, 433.2 * 256, 0.0, 40, false, true,
                 4000000 - kLevelStep},
        GateCase{"just_below_the_minimum", 1066.79, 0.0, 0.0, 40, true, true, 4000000},
        GateCase{"low_over_high_ground", 1500.0, 434.0 * 256, 0.0, 0, true, true, 4000000},
        GateCase{"on_the_ground_engines_stopped", 0.0, 0.0, 1.0, 0, false, true,
                 4000000 + kLevelStep},
        GateCase{"on_the_ground_engines_running", 5000.0, 0.0, 1.0, 12, true, false, 4000000}),
    test_support::CaseName());

// A refuel cut short by the gate clears the flag but keeps the reference of 250, whereas one that
// ends with full tanks zeroes it.
TEST(TransferStepTest, StartingAnEngineWhileRefuellingStopsAndKeepsTheUsedReference) {
  TransferFixture f;
  f.Connect("FS98MAIN");
  f.OnGround();
  f.SetLevel(kLeftMain, 100);
  f.SetLevel(kLeftAux, 100);
  f.Start(TransferSide::kLeft);
  f.state.referenceFuel = 250;
  EXPECT_EQ(f.Step().size(), 2u);
  EXPECT_TRUE(f.state.refuelling);

  f.state.totalFlow = 12;
  // The gate runs before the read batch, so a stopped step sends nothing at all.
  EXPECT_THAT(f.Step(), IsEmpty());
  EXPECT_FALSE(f.Running());
  EXPECT_FALSE(f.state.refuelling);
  EXPECT_EQ(f.state.referenceFuel, 250);
  EXPECT_THAT(f.sound.played, ElementsAre(GaugeSound::kTransferStopped));
  EXPECT_EQ(f.transferLamp, kLampDark);
}

// The press does not look at the height. At 500 m it clicks and lights the lamp as usual, and the
// gate turns the side off when the next step runs.
TEST(TransferStepTest, SwitchingOnBelowTheMinimumHeightClicksLightsAndStopsAtTheNextUpdate) {
  TransferFixture f;
  f.Connect("FS98MAIN");
  f.InFlight(500.0);
  f.Press(TransferSide::kRight);
  EXPECT_THAT(f.sound.played, ElementsAre(GaugeSound::kClick));
  EXPECT_EQ(f.transferLamp, kLampLit);
  f.Step();
  EXPECT_THAT(f.sound.played, ElementsAre(GaugeSound::kClick, GaugeSound::kTransferStopped));
  EXPECT_EQ(f.transferLamp, kLampDark);
  EXPECT_FALSE(f.Running());
}

TEST(TransferStepTest, AFailedReadBatchSkipsTheStepAndTheNextUpdateReadsAgain) {
  const struct {
    const char* what;
    void (*spoil)(link::FakeLinkServer&);
    std::size_t exchanges;  // a send that fails reaches no server
  } cases[] = {
      {"send fails", [](link::FakeLinkServer& s) { s.sendFailures = 1; }, 0},
      {"reply other than 1", [](link::FakeLinkServer& s) { s.replyValue = 0; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TransferFixture f;
    f.Connect("FS6MAIN");
    f.InFlight(2000.0);
    f.SetLevel(kLeftMain, 1000000);
    f.SetLevel(kLeftAux, 1000000);
    f.Start(TransferSide::kLeft);
    c.spoil(f.server);
    f.Step();
    // With a bad reply the server did receive the read batch, hence one exchange, but the levels
    // are not trusted and no write batch follows.
    EXPECT_EQ(f.server.exchanges().size(), c.exchanges);
    EXPECT_EQ(f.Level(kLeftMain), 1000000);
    EXPECT_TRUE(f.state.transferLeft);
    EXPECT_EQ(f.transferLamp, kLampLit);
    EXPECT_THAT(f.sound.played, IsEmpty());

    // Only the reply has to be restored; the single send failure was used up by the failed step.
    f.server.replyValue = 1;
    EXPECT_EQ(f.Step().size(), 2u);
    EXPECT_EQ(f.Level(kLeftMain), 1000000 - kLevelStep);
  }
}

TEST(TransferStepTest, WhenTheOpenFailsNoLevelChangesButTheGateStillStops) {
  TransferFixture f;
  f.Connect("FS98MAIN");
  f.InFlight(2000.0);
  f.SetLevel(kLeftMain, 1000000);
  // Set after Connect, so the probe has succeeded and it is the open made by the switch press that
  // fails. The side and the lamp still go on.
  f.server.failCreateMapping = true;
  f.Start(TransferSide::kLeft);
  EXPECT_TRUE(f.state.transferLeft);
  EXPECT_EQ(f.transferLamp, kLampLit);
  EXPECT_FALSE(f.link.isOpen());
  for (int step = 0; step < 3; ++step) EXPECT_THAT(f.Step(), IsEmpty());
  EXPECT_TRUE(f.state.transferLeft);
  EXPECT_EQ(f.Level(kLeftMain), 1000000);

  // The gate needs only the variables, so it can end the transfer and sound the tone without an
  // open link.
  f.InFlight(100.0);
  f.Step();
  EXPECT_FALSE(f.Running());
  EXPECT_THAT(f.sound.played, ElementsAre(GaugeSound::kTransferStopped));
}

TEST(TransferStepTest, TheKillRoutineClosesAnAvailableLink) {
  TransferFixture f;
  f.Connect("FS98MAIN");
  f.Start(TransferSide::kLeft);
  ASSERT_TRUE(f.link.isOpen());
  // The side is still on at this point; the kill routine must release the mapping and the atoms
  // without waiting for a stop.
  f.transfer.Kill(f.state);
  EXPECT_FALSE(f.link.isOpen());
  EXPECT_EQ(f.server.liveMappings(), 0u);
  EXPECT_EQ(f.server.liveAtoms(), 0u);
}

}  // namespace
}  // namespace merrow::tankwise
