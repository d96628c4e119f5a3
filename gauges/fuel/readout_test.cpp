/*
 * Runs UpdateReadout on fake variables and a fake sound and checks the text, colour, lamp, alarm,
 * lookups and transfer steps it produces. ReadoutFixture holds the state and the outputs, and its
 * Page method selects a page and runs one update, so several calls on one fixture act as
 * successive updates. Tables cover the pages in both unit systems and the limits of the fuel
 * reserve. The later tests follow what is carried over between updates, such as the reference fuel
 * and the ticks of alarm and blink.
 */
#include "gauges/fuel/readout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gauges/fuel/fake_fuel_gauge.h"
#include "gauges/fuel/lamps.h"
#include "platform/fpu_precision.h"
#include "tests/support/named_case.h"

namespace merrow::tankwise {
namespace {

using test_support::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using V = FuelVariable;

// The transfer step is a plain routine of the module; the tests count its runs.
int transferSteps = 0;
// The routine is passed as a plain function pointer and cannot carry a fixture with it, which is
// why the count is a global.
void CountStep() {
  ++transferSteps;
}

// Starts with two engines, calm air, 1000 gallons of capacity and a dark lamp. The colour starts
// at 0, which is none of the readout's three colours, so a check for white shows that it was
// written.
class ReadoutFixture {
 public:
  ReadoutFixture() {
    state.totalCapacity = 1000.0;
    state.weightPerGallon = 6.7;
    Engines(2);
    variables.Set(V::kTemperature, 15.0);
    variables.Set(V::kMach, 5120.0);  // Mach 0.25: 165 knots at 15 degrees
  }

  // UpdateReadout reads the engine count through Stored, so the count is looked up once here. That
  // call is then cleared from the record, and a test's list begins with the lookups of its own
  // updates.
  void Engines(double count) {
    variables.Set(V::kEngineCount, count);
    variables.LookUp(V::kEngineCount);
    variables.calls.clear();
  }
  void Flows(double engine1, double engine2 = 0.0) {
    variables.Set(V::kEngine1Flow, engine1);
    variables.Set(V::kEngine2Flow, engine2);
  }

  // One update with the fuel on board split over the three quantities; returns the text.
  std::string Update(double fuel) {
    // Halves and quarters of whole gallons are exact in binary, so the sum at a limit such as 50
    // of 1000 is not moved by rounding.
    const double quantities[3] = {fuel * 0.5, fuel * 0.25, fuel * 0.25};
    ReadoutPorts ports{variables, sound, {text, sizeof text, &colour}, lowFuelLamp, CountStep};
    // The module's entries hold 8-byte precision around the readout's arithmetic.
    const platform::DoublePrecisionScope precision;
    UpdateReadout(state, quantities, ports);
    return text;
  }
  // State, lamp and text stay from the call before; a test that needs a fresh start makes a new
  // fixture.
  std::string Page(std::int32_t page, double fuel) {
    state.page = page;
    return Update(fuel);
  }

  FuelGaugeState state;
  FakeVariables variables;
  FakeSound sound;
  double lowFuelLamp = kLampDark;
  char text[64] = {};
  std::uint32_t colour = 0;
};

struct PageCase {
  const char* name;
  std::int32_t page;
  bool metric;
  const char* text;
  std::uint32_t colour;
};

class ReadoutPageTest : public testing::TestWithParam<PageCase> {};

// 500 gallons of 1000 on board, 20 used, 40 gallons an hour (12:30 left), 165 knots in calm
// air, 6.7 pounds a gallon.
TEST_P(ReadoutPageTest, ShowsThePageInItsUnits) {
  const PageCase& c = GetParam();
  ReadoutFixture f;
  // The sum of 40.5 truncates to the flow of 40 checked below.
  f.Flows(20.6, 19.9);
  f.state.referenceFuel = 520;
  f.variables.Set(V::kUnitSystem, c.metric ? 2.0 : 0.0);
  // A preset text, so that page 7 can be seen to leave the buffer alone while the other pages
  // replace it.
  std::strcpy(f.text, "unchanged");
  EXPECT_EQ(f.Page(c.page, 500.5), c.text);
  EXPECT_EQ(f.colour, c.colour);
  EXPECT_EQ(f.state.totalFlow, 40);
}

// The expected numbers are truncated, not rounded. 500 gallons are 1892.5 litres and show 1892, or
// 1517.55 kilograms and show 1517; the range of 165 knots over 750 minutes is 2062.5 and shows
// 2062. Time, range and speeds read the same in both unit systems.
INSTANTIATE_TEST_SUITE_P(
    BothUnitSystems, ReadoutPageTest,
    testing::Values(PageCase{"flow_gallons", 0, false, "   40 GPH", kWhite},
                    PageCase{"flow_litres", 0, true, "  151 LPH", kWhite},
                    PageCase{"flow_pounds", 1, false, "  268 PPH", kWhite},
                    PageCase{"flow_kilograms", 1, true, "  121 KPH", kWhite},
                    PageCase{"fuel_gallons", 2, false, "  500 Gal", kWhite},
                    PageCase{"fuel_litres", 2, true, " 1892 Ltr", kWhite},
                    PageCase{"fuel_pounds", 3, false, " 3350 Lbs", kWhite},
                    PageCase{"fuel_kilograms", 3, true, " 1517 Kgs", kWhite},
                    PageCase{"used_gallons", 4, false, "   20 Gal", kWhite},
                    PageCase{"used_litres", 4, true, "   75 Ltr", kWhite},
                    PageCase{"used_pounds", 5, false, "  134 Lbs", kWhite},
                    PageCase{"used_kilograms", 5, true, "   60 Kgs", kWhite},
                    PageCase{"time_to_empty", 6, false, "12:30 TTE", kWhite},
                    PageCase{"time_to_empty_metric", 6, true, "12:30 TTE", kWhite},
                    PageCase{"page_7_writes_nothing", 7, false, "unchanged", kWhite},
                    PageCase{"range", 8, false, " 2062 NM ", kWhite},
                    PageCase{"range_metric", 8, true, " 2062 NM ", kWhite},
                    PageCase{"true_airspeed", 9, false, "  165 TAS", kWhite},
                    PageCase{"true_airspeed_metric", 9, true, "  165 TAS", kWhite},
                    PageCase{"ground_speed", 10, false, "  165 GS ", kWhite},
                    PageCase{"ground_speed_metric", 10, true, "  165 GS ", kWhite}),
    test_support::CaseName());

struct ReserveCase {
  const char* name;
  double fuel;  // of 1000 gallons
  std::uint32_t colour;
  double lampAfter;  // from dark, at a tick that lets it change
  bool alarm;
};

class ReadoutReserveTest : public testing::TestWithParam<ReserveCase> {};

TEST_P(ReadoutReserveTest, ColoursTheFuelPagesAndDrivesTheLamp) {
  const ReserveCase& c = GetParam();
  for (const std::int32_t page : {2, 3}) {
    // A new fixture for each page, because a changed lamp or a stored alarm tick from page 2 would
    // alter what page 3 does.
    ReadoutFixture f;
    f.Flows(30.0);
    // Far enough from the initial last ticks for both the alarm and the blink interval to have
    // passed.
    f.variables.Set(V::kTickCounter, 5000.0);
    f.Page(page, c.fuel);
    EXPECT_EQ(f.colour, c.colour) << "page " << page;
    EXPECT_EQ(f.lowFuelLamp, c.lampAfter) << "page " << page;
    EXPECT_EQ(f.sound.played, c.alarm ? std::vector<std::uint32_t>{GaugeSound::kLowFuelAlarm}
                                      : std::vector<std::uint32_t>{})
        << "page " << page;
  }
}

// The limits themselves belong to the milder side: 50 gallons are low and not critical, 100 are
// ample and not low. A low reserve shows a lit lamp here because one blink turns the dark lamp on.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ReadoutReserveTest,
    testing::Values(ReserveCase{"empty", 0.0, kRed, kLampLit, true},
                    ReserveCase{"below_5_percent", 49.0, kRed, kLampLit, true},
                    ReserveCase{"exactly_5_percent_blinks", 50.0, kYellow, kLampLit, false},
                    ReserveCase{"below_10_percent", 99.0, kYellow, kLampLit, false},
                    ReserveCase{"exactly_10_percent_is_dark", 100.0, kWhite, kLampDark, false},
                    ReserveCase{"full", 1000.0, kWhite, kLampDark, false}),
    test_support::CaseName());

// With a flow of 60 gallons an hour, gallons and minutes left are the same number, so each case
// names its minutes directly. The colour follows the minutes and not the reserve: 29 of 100
// gallons are ample, yet the text is red.
TEST(ReadoutTest, TimeToEmptyIsRedToThirtyMinutesAndYellowToAnHour) {
  const struct {
    double fuel;
    const char* text;
    std::uint32_t colour;
  } cases[] = {{29.0, " 0:29 TTE", kRed},    {30.0, " 0:30 TTE", kRed},
               {31.0, " 0:31 TTE", kYellow}, {60.0, " 1:00 TTE", kYellow},
               {61.0, " 1:01 TTE", kWhite},  {6000.0, "100:00 TT", kWhite}};
  for (const auto& c : cases) {
    ReadoutFixture f;
    f.state.totalCapacity = 100.0;
    f.Flows(60.0);
    EXPECT_EQ(f.Page(6, c.fuel), c.text) << c.fuel;
    EXPECT_EQ(f.colour, c.colour) << c.fuel;
  }
}

// The fixture's flows are left unset, so the total flow is 0. 10 of 1000 gallons would be critical
// with fuel flowing; here the lamp must keep whichever value it had, and the tick counter, lookup
// 0x01, must not be read at all.
TEST(ReadoutTest, WithEnginesStoppedNothingIsLeftAndTheLampAndAlarmAreLeftAlone) {
  for (const double lamp : {kLampLit, kLampDark}) {
    ReadoutFixture f;
    f.variables.Set(V::kTickCounter, 5000.0);
    f.lowFuelLamp = lamp;
    EXPECT_EQ(f.Page(6, 10.0), " 0:00 TTE");
    EXPECT_EQ(f.colour, kWhite);
    EXPECT_EQ(f.Page(8, 10.0), "    0 NM ");
    EXPECT_EQ(f.lowFuelLamp, lamp);
    EXPECT_THAT(f.sound.played, IsEmpty());
    EXPECT_EQ(std::count(f.variables.calls.begin(), f.variables.calls.end(), "lookup 0x01"), 0);
  }
}

// The last case has heading 350 and wind from 10, a difference of 340 degrees with the cosine of
// 20: sqrt(400 + 27225 - 6600 * 0.9397) = 146.4, shown as 146. Page 9 is checked as well, because
// wind must not change the true airspeed.
TEST(ReadoutTest, WindMakesTheGroundSpeed) {
  const struct {
    double wind, heading, from;
    const char* text;
  } cases[] = {
      {20.0, 90.0, 90.0, "  145 GS "},   // headwind: tas - w
      {20.0, 90.0, 270.0, "  185 GS "},  // tailwind: tas + w
      {20.0, 0.0, 90.0, "  166 GS "},    // from the side: sqrt(20^2 + 165^2)
      {20.0, 350.0, 10.0, "  146 GS "},  // 20 degrees off the nose
  };
  for (const auto& c : cases) {
    ReadoutFixture f;
    f.variables.Set(V::kWindSpeed, c.wind);
    f.variables.Set(V::kHeading, c.heading);
    f.variables.Set(V::kWindDirection, c.from);
    EXPECT_EQ(f.Page(10, 500.0), c.text) << c.heading << " " << c.from;
    EXPECT_EQ(f.Page(9, 500.0), "  165 TAS");
  }
}

TEST(ReadoutTest, InCalmAirGroundSpeedIsTrueAirspeedWithoutLookingUpHeadingOrDirection) {
  FakeVariables variables;
  variables.Set(V::kHeading, 90.0);
  variables.Set(V::kWindDirection, 270.0);
  EXPECT_EQ(ComputeGroundSpeed(165, variables), 165);
  // The wind speed is the only lookup, which proves the early return.
  EXPECT_THAT(variables.calls, ElementsAre("lookup 0x157"));
}

TEST(ReadoutTest, MetricValuesConvertWholeGallonsAndTruncateTowardZero) {
  ReadoutFixture f;
  // The page table uses 2 for metric and this test uses 1: whatever is not 0 selects metric units.
  f.variables.Set(V::kUnitSystem, 1.0);
  EXPECT_EQ(f.Page(2, 10.9), "   37 Ltr");  // 10 gallons are 37.85 litres
  // Fuel added without a reset: the used pages go negative, and -378.5 litres show -378.
  f.state.referenceFuel = 500;
  // 500 less 600 gives -100 gallons. Rounding down instead of toward zero would show -379.
  EXPECT_EQ(f.Page(4, 600.0), " -378 Ltr");
  f.variables.Set(V::kUnitSystem, 0.0);
  EXPECT_EQ(f.Page(4, 600.0), " -100 Gal");
  EXPECT_EQ(f.Page(5, 600.0), " -670 Lbs");
}

// Both fuel amounts are truncated before they are subtracted: 812 less 800 gives 12.
TEST(ReadoutTest, TheFirstUpdateTakesTheFuelAsTheReference) {
  ReadoutFixture f;
  f.Page(4, 812.7);
  EXPECT_EQ(f.state.referenceFuel, 812);
  EXPECT_EQ(f.text, std::string("    0 Gal"));
  EXPECT_EQ(f.Page(4, 800.2), "   12 Gal");
  EXPECT_EQ(f.state.referenceFuel, 812);
}

TEST(ReadoutTest, TextsLongerThanNineCharactersAreCut) {
  ReadoutFixture f;
  f.state.totalCapacity = 1e6;
  EXPECT_EQ(f.Page(2, 123456.0), "123456 Ga");
  // Replaces the reference of 123456 taken by the update above, so that the used fuel becomes
  // -20000 and the minus sign takes one of the nine characters.
  f.state.referenceFuel = 20000;
  EXPECT_EQ(f.Page(4, 40000.0), "-20000 Ga");
}

// 20 of 1000 gallons are critical throughout. The alarm at 1081 makes 2161 exactly 1080 ticks
// later, which is not yet enough, and 2162 sounds again. Tick 100 lies before the last alarm and
// sounds at once; it becomes the new base, so 101 is silent. The lamp stays lit at each step, with
// or without the alarm.
TEST(ReadoutTest, TheAlarmRepeatsAfterAMinuteAndAtOnceWhenTheTicksGoBack) {
  ReadoutFixture f;
  f.Flows(30.0);
  const struct {
    double tick;
    bool alarm;
  } steps[] = {{1000, false}, {1080, false}, {1081, true}, {1500, false},
               {2161, false}, {2162, true},  {100, true},  {101, false}};
  for (const auto& step : steps) {
    f.sound.played.clear();
    f.variables.Set(V::kTickCounter, step.tick);
    f.Page(0, 20.0);
    EXPECT_EQ(f.sound.played.size(), step.alarm ? 1u : 0u) << step.tick;
    EXPECT_EQ(f.lowFuelLamp, kLampLit) << step.tick;
  }
  EXPECT_EQ(f.state.lastAlarmTick, 100);
}

// 70 of 1000 gallons are low but not critical. The lamp changes at 19, 38 and 57, each time 19
// ticks after the last change or the start, while 37 is only 18 after and changes nothing. Tick 5
// lies before 57, so the lamp changes at once and 5 becomes the new base: 23 is still too early
// and 24 changes it again.
TEST(ReadoutTest, TheLampBlinksEverySecondAndAtOnceWhenTheTicksGoBack) {
  ReadoutFixture f;
  f.Flows(30.0);
  const struct {
    double tick;
    double lamp;
  } steps[] = {{18, kLampDark}, {19, kLampLit}, {37, kLampLit}, {38, kLampDark}, {40, kLampDark},
               {57, kLampLit},  {5, kLampDark}, {6, kLampDark}, {23, kLampDark}, {24, kLampLit}};
  for (const auto& step : steps) {
    f.variables.Set(V::kTickCounter, step.tick);
    f.Page(0, 70.0);
    EXPECT_EQ(f.lowFuelLamp, step.lamp) << step.tick;
  }
  EXPECT_THAT(f.sound.played, IsEmpty());
}

TEST(ReadoutTest, WithoutACapacityThereIsNoLowFuel) {
  ReadoutFixture f;
  f.state.totalCapacity = 0.0;
  // Flow is needed here, because without it the lamp would keep its lit start value and the check
  // for a dark lamp would fail.
  f.Flows(30.0);
  f.variables.Set(V::kTickCounter, 5000.0);
  f.lowFuelLamp = kLampLit;
  for (const double fuel : {0.0, 10.0}) {
    for (const std::int32_t page : {2, 3}) {
      f.Page(page, fuel);
      EXPECT_EQ(f.colour, kWhite) << fuel << " page " << page;
      EXPECT_EQ(f.lowFuelLamp, kLampDark);
    }
  }
  EXPECT_THAT(f.sound.played, IsEmpty());
}

// The total flow starts at 33, a value that none of the sums gives, so counts of 0, 5 and -1 are
// seen to leave it alone. Four engines sum to 100.5 and store 100.
TEST(ReadoutTest, OnlyOneToFourEnginesSetTheTotalFlow) {
  const struct {
    double engines;
    std::int32_t totalFlow;
    int flowLookups;
  } cases[] = {{0, 33, 0},  {1, 10, 1}, {2, 30, 2}, {3, 60, 3},
               {4, 100, 4}, {5, 33, 0}, {-1, 33, 0}};
  for (const auto& c : cases) {
    ReadoutFixture f;
    f.Engines(c.engines);
    f.state.totalFlow = 33;
    f.variables.Set(V::kEngine1Flow, 10.0);
    f.variables.Set(V::kEngine2Flow, 20.0);
    f.variables.Set(V::kEngine3Flow, 30.0);
    f.variables.Set(V::kEngine4Flow, 40.5);
    f.Page(0, 500.0);
    EXPECT_EQ(f.state.totalFlow, c.totalFlow) << c.engines;
    int flowLookups = 0;
    // The lookups of the four engine flows, in engine order.
    for (const char* flow : {"lookup 0x89", "lookup 0xac", "lookup 0xcf", "lookup 0xf2"}) {
      flowLookups += static_cast<int>(
          std::count(f.variables.calls.begin(), f.variables.calls.end(), std::string(flow)));
    }
    EXPECT_EQ(flowLookups, c.flowLookups) << c.engines;
  }
}

// Set up so that no conditional lookup is skipped: four engines read four flows, 20 of 1000
// gallons need the tick counter, and a wind other than 0 needs heading and direction. Mach,
// temperature, wind speed and the unit system make eleven. The engine count is missing from the
// list because the update reads it through Stored.
TEST(ReadoutTest, LooksUpAtMostElevenVariablesInTheirOrder) {
  ReadoutFixture f;
  f.Engines(4);
  f.Flows(30.0, 30.0);
  f.variables.Set(V::kWindSpeed, 10.0);
  f.Page(0, 20.0);
  EXPECT_THAT(f.variables.calls,
              ElementsAre("lookup 0x89", "lookup 0xac", "lookup 0xcf", "lookup 0xf2", "lookup 0x01",
                          "lookup 0x40", "lookup 0x155", "lookup 0x157", "lookup 0x56",
                          "lookup 0x158", "lookup 0x14f"));
}

TEST(ReadoutTest, ATransferStepEndsEveryUpdateWhileASideRuns) {
  const struct {
    bool left, right;
    int steps;
  } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << c.right);
    ReadoutFixture f;
    f.state.transferLeft = c.left;
    f.state.transferRight = c.right;
    // The counter is global, so it is cleared before each case.
    transferSteps = 0;
    // The text is checked too, so that a running transfer is seen not to disturb the page.
    EXPECT_EQ(f.Page(2, 500.0), "  500 Gal");
    EXPECT_EQ(transferSteps, c.steps);
  }
}

}  // namespace
}  // namespace merrow::tankwise
