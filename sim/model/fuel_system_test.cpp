/*
 * Checks that a value set through a token and one set through an offset stay one state, by writing
 * on one side and reading on the other. The Write helpers take an IPC client's route through
 * ClientWrite and PokeU32 the script's route through Poke, so both ways into the fuel system are
 * covered. The fixture attaches a new fuel system to a new state for each test, and the expected
 * values build on its start tanks: left side empty, right side 300 gallons, centre 300 gallons.
 */
#include "sim/model/fuel_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sim/model/tanks_command.h"
#include "sim/script/script.h"

namespace merrow::sim {
namespace {

std::uint32_t PeekU32(const SimState& state, std::uint32_t offset) {
  const std::vector<std::uint8_t> bytes = state.Read(offset, 4);
  // Put together from the low byte up, so the result does not depend on the host's byte order. The
  // shifts work on int; the cast turns a set top bit back into part of the unsigned value.
  return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24);
}

void PokeU32(SimState& state, std::uint32_t offset, std::uint32_t value) {
  const std::uint8_t bytes[4] = {
      static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
      static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  state.Poke(offset, bytes);
}

// Differs from PokeU32 in its route alone: a client write reaches the watcher that Attach sets up,
// so its effect on other offsets can be checked with no call on the fuel system in between.
void WriteU32(SimState& state, std::uint32_t offset, std::uint32_t value) {
  const std::uint8_t bytes[4] = {
      static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
      static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  state.ClientWrite(offset, bytes);
}

double PeekF64(const SimState& state, std::uint32_t offset) {
  const std::vector<std::uint8_t> bytes = state.Read(offset, 8);
  double value = 0.0;
  std::memcpy(&value, bytes.data(), 8);  // the test host is little-endian, as the offsets are
  return value;
}

void WriteF64(SimState& state, std::uint32_t offset, double value) {
  std::uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  state.ClientWrite(offset, bytes);
}

class FuelSystemTest : public ::testing::Test {
 protected:
  SimState state;
  // Must stay below state: members are built in the order they are declared, and Attach needs a
  // finished SimState.
  std::shared_ptr<FuelSystem> fuel = FuelSystem::Attach(state);
};

TEST_F(FuelSystemTest, TheStartTanksStandInFs98MainsOffsets) {
  EXPECT_EQ(fuel->table(), TankTable::kFs98Main);
  const TankOffsets& offsets = OffsetsOf(TankTable::kFs98Main);
  const std::uint32_t capacities[] = {300, 100, 300, 100};
  const std::uint32_t levels[] = {0, 0, 6291456, 6291456};  // right: 300 of 400 gallons
  for (std::size_t tank = 0; tank < kSideTanks; ++tank) {
    EXPECT_EQ(PeekU32(state, offsets.capacity[tank]), capacities[tank]) << tank;
    EXPECT_EQ(PeekU32(state, offsets.level[tank]), levels[tank]) << tank;
  }
}

TEST_F(FuelSystemTest, ALevelWrittenByAClientOrPokedChangesItsSidesFuel) {
  fuel->Set(0x124, 10000);
  fuel->Set(0x126, 5000);
  fuel->Set(0x130, 7500);  // half of the left tanks
  EXPECT_EQ(PeekU32(state, 0x0B7C), 4194304u);
  EXPECT_EQ(PeekU32(state, 0x0B84), 4194304u);
  EXPECT_EQ(fuel->Get(0x130), 7500);

  // Takes 15530 off the main tank's level, about 18.5 of its 10000 gallons; the auxiliary tank
  // still holds its half, 2500 gallons.
  WriteU32(state, 0x0B7C, 4194304 - 10 * 1553);
  EXPECT_DOUBLE_EQ(fuel->Get(0x130), 10000.0 * (4194304 - 10 * 1553) / 8388608 + 2500);
  // The poke is taken in by the Get that follows. It removes the auxiliary tank's 2500 gallons and
  // leaves the main level as the client wrote it.
  PokeU32(state, 0x0B84, 0);
  EXPECT_DOUBLE_EQ(fuel->Get(0x130), 10000.0 * (4194304 - 10 * 1553) / 8388608);
  EXPECT_EQ(fuel->Get(0x131), 300) << "the other side keeps its fuel";
  EXPECT_EQ(fuel->Get(0x12F), 300) << "the centre tank has no offsets";
}

TEST_F(FuelSystemTest, ACapacityTokenKeepsTheFuelAndAnOffsetOneKeepsTheLevels) {
  // The fraction becomes 300 / 200 = 1.5 and each right level 1.5 x 8388608 = 12582912. Cutting
  // the level at full would lose 100 of the 300 gallons.
  fuel->Set(0x12A, 100);  // right main: 300 gallons now in 100 + 100
  EXPECT_EQ(PeekU32(state, 0x0B98), 100u);
  EXPECT_EQ(fuel->Get(0x131), 300);
  EXPECT_EQ(PeekU32(state, 0x0B94), 12582912u) << "one and a half times full";

  // Both levels stay at 1.5 times full, so the larger tank raises the side's fuel from 300 to 150
  // + 450 = 600 gallons.
  WriteU32(state, 0x0BA0, 300);  // right auxiliary capacity, levels kept
  EXPECT_EQ(fuel->Get(0x12C), 300);
  EXPECT_DOUBLE_EQ(fuel->Get(0x131), 1.5 * 100 + 1.5 * 300);
}

TEST_F(FuelSystemTest, AnEngineFlowStopsWhileItFailsOrTheFuelIsGone) {
  fuel->Set(0x89, 30.5);
  fuel->Set(0xAC, 20);
  fuel->Set(0xCF, 10);
  EXPECT_EQ(PeekF64(state, 0x0918), 30.5);
  EXPECT_EQ(PeekF64(state, 0x09B0), 20);

  // The second byte lands on 0x0B6C, which FS98MAIN's table does not use.
  const std::uint8_t engine2Failed[] = {0x02, 0x00};  // as the companion writes the flags
  state.ClientWrite(0x0B6B, engine2Failed);
  // The offset is read before any Get, since a Get takes in pending changes itself and would hide
  // a client write that was not acted on at once.
  EXPECT_EQ(PeekF64(state, 0x09B0), 0) << "seen by a client at once";
  EXPECT_EQ(fuel->Get(0xAC), 0);
  EXPECT_EQ(fuel->Get(0x89), 30.5);

  // The flows depend on the sum of all three quantities, so the centre and the right side must
  // both be emptied.
  fuel->Set(0x12F, 0);
  fuel->Set(0x131, 0);  // the left tanks start empty: no fuel on board
  EXPECT_EQ(fuel->Get(0x89), 0);
  EXPECT_EQ(fuel->Get(0xCF), 0);
  EXPECT_EQ(PeekF64(state, 0x0918), 0);

  // In a 300 gallon tank this level is about 0.06 gallons, which is enough to lift the sum above
  // 0.
  WriteU32(state, 0x0B7C, 1553);  // a refuel's first step
  EXPECT_EQ(PeekF64(state, 0x0918), 30.5) << "the flow it was given comes back";
  EXPECT_EQ(fuel->Get(0xCF), 10);
  EXPECT_EQ(fuel->Get(0xAC), 0) << "engine 2 still failed";

  WriteF64(state, 0x0918, 4.5);  // a flow written at the offset is the engine's new flow
  EXPECT_EQ(fuel->Get(0x89), 4.5);
}

TEST_F(FuelSystemTest, FollowsFs6MainOnceServedUnlessATableIsChosen) {
  fuel->ClassServed("FS98MAIN");
  EXPECT_EQ(fuel->table(), TankTable::kFs98Main);
  fuel->ClassServed("fs6main");
  // Ends the test on failure, because the offsets used below mean other tanks or capacities under
  // the other table.
  ASSERT_EQ(fuel->table(), TankTable::kFs6Main);
  const TankOffsets& fs6 = OffsetsOf(TankTable::kFs6Main);
  EXPECT_EQ(PeekU32(state, fs6.capacity[0]), 300u);
  EXPECT_EQ(PeekU32(state, fs6.level[2]), 6291456u) << "right main, 0x0B80";
  EXPECT_EQ(PeekU32(state, 0x0B9C), 0u) << "FS98MAIN's right auxiliary level is cleared";
  // With the auxiliary tank empty, the right side keeps what its main tank holds, 0.75 x 300 = 225
  // gallons.
  WriteU32(state, fs6.level[3], 0);  // 0x0B88, FS98MAIN's left auxiliary capacity
  EXPECT_DOUBLE_EQ(fuel->Get(0x131), 225);
  EXPECT_EQ(fuel->Get(0x126), 100) << "read through FS6MAIN's table only";

  // The choice comes first, so that serving FS6MAIN again shows it has no effect. The 225 gallons
  // outlast the change of table.
  fuel->ChooseTable(TankTable::kFs98Main);
  fuel->ClassServed("FS6MAIN");
  EXPECT_EQ(fuel->table(), TankTable::kFs98Main) << "a chosen table stays";
  EXPECT_EQ(PeekU32(state, 0x0B98), 300u);
  EXPECT_DOUBLE_EQ(fuel->Get(0x131), 225);
}

TEST(TanksCommandTest, ChoosesOrShowsTheTable) {
  SimState state;
  const auto fuel = FuelSystem::Attach(state);
  Script script;
  AddTanksCommand(script, *fuel);
  EXPECT_EQ(script.RunLine("tanks"), R"({"tanks": "FS98MAIN"})");
  EXPECT_EQ(script.RunLine("tanks FS6MAIN"), R"({"tanks": "FS6MAIN"})");
  // A refused name leaves the table alone, so the last check still finds the FS6MAIN chosen
  // before.
  EXPECT_EQ(script.RunLine("tanks UIPCMAIN"),
            R"({"error": "tanks: the tank offsets follow FS6MAIN or FS98MAIN"})");
  EXPECT_EQ(fuel->table(), TankTable::kFs6Main);
}

}  // namespace
}  // namespace merrow::sim
