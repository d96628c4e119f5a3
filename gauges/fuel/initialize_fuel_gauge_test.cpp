/*
 * Runs the one-time initialisation over fake variables and lamps and checks the host calls in
 * order, the values stored in the state, the probe result and the lamps. Two plain probe routines
 * stand in for the simulator link, one finding it and one not.
 */
#include "gauges/fuel/initialize_fuel_gauge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gauges/fuel/fake_fuel_gauge.h"

namespace merrow::tankwise {
namespace {

using ::testing::ElementsAre;
using V = FuelVariable;

// LinkProbe is a bare function pointer without captures, so the call is recorded in a variable
// outside the test, which resets it before use.
bool probed = false;
bool LinkFound() {
  probed = true;
  return true;
}
bool NoLink() {
  return false;
}

TEST(InitializeFuelGaugeTest, ReadsTheFixedValuesOnceInOrder) {
  FuelGaugeState state;
  FakeVariables variables;
  variables.Set(V::kEngineCount, 2);
  variables.Set(V::kFuelWeight, 6.7);
  variables.Set(V::kCentreCapacity, 50);
  variables.Set(V::kLeftMainCapacity, 400);
  variables.Set(V::kLeftAuxCapacity, 150.5);
  variables.Set(V::kRightMainCapacity, 400);
  variables.Set(V::kRightAuxCapacity, 150);
  FakeLamps lamps;
  probed = false;
  InitializeFuelGauge(state, variables, lamps.Wired(), LinkFound);

  EXPECT_THAT(variables.calls,
              ElementsAre("init 0x01", "init 0x89", "init 0xac", "init 0xcf", "init 0xf2",
                          "init 0x56", "init 0x157", "init 0x158", "init 0x40", "init 0x155",
                          "init 0x49", "init 0x02", "init 0x3c", "init 0x10b", "lookup 0x10b",
                          "init 0x14f", "init 0x132", "lookup 0x132", "init 0x122", "lookup 0x122",
                          "init 0x124", "lookup 0x124", "init 0x126", "lookup 0x126", "init 0x12a",
                          "lookup 0x12a", "init 0x12c", "lookup 0x12c"));
  EXPECT_EQ(variables.Stored(V::kEngineCount), 2.0);
  EXPECT_EQ(state.weightPerGallon, 6.7);
  // 50 + 400 + 150.5 + 400 + 150; the uneven auxiliary capacities show that both sides are added.
  EXPECT_EQ(state.totalCapacity, 1150.5);
  EXPECT_TRUE(state.hasMainTanks);
  EXPECT_TRUE(state.hasAuxTanks);
  EXPECT_TRUE(probed);
  EXPECT_TRUE(state.linkAvailable);
  EXPECT_EQ(lamps.lowFuel, kLampDark);
  EXPECT_EQ(lamps.transfer, kLampDark);
  EXPECT_EQ(lamps.LitPageLamp(), 0);
}

// The right main tank holds 300 in every case, yet hasMainTanks is false when the left one is 0,
// while the 300 still counts in the total.
TEST(InitializeFuelGaugeTest, TankKindsFollowTheLeftCapacities) {
  const struct {
    double leftMain, leftAux;
    bool main, aux;
  } cases[] = {{400, 0, true, false}, {0, 100, false, true}, {0, 0, false, false}};
  for (const auto& c : cases) {
    FuelGaugeState state;
    // A page other than the initial one shows that the lamp follows the state: page 9 lights lamp
    // 4.
    state.page = 9;
    FakeVariables variables;
    variables.Set(V::kLeftMainCapacity, c.leftMain);
    variables.Set(V::kLeftAuxCapacity, c.leftAux);
    variables.Set(V::kRightMainCapacity, 300);
    FakeLamps lamps;
    InitializeFuelGauge(state, variables, lamps.Wired(), NoLink);
    EXPECT_EQ(state.hasMainTanks, c.main);
    EXPECT_EQ(state.hasAuxTanks, c.aux);
    EXPECT_EQ(state.totalCapacity, 300 + c.leftMain + c.leftAux);
    EXPECT_FALSE(state.linkAvailable);
    EXPECT_EQ(lamps.LitPageLamp(), 4) << "the lamp of the page shown";
  }
}

}  // namespace
}  // namespace merrow::tankwise
