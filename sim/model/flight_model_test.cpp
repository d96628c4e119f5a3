/*
 * Drives the flight model through script command lines and direct calls, then reads the results
 * back as state bytes, fuel tokens or the JSON status line. Each test gets a fresh fixture, so it
 * starts from the same defaults. Model time moves in two ways: RunUntil takes clock readings and
 * scales their difference by the rate, while a step names the simulated seconds directly. The last
 * part feeds in a table of bad commands and checks both the error text and that the status line
 * still shows the defaults.
 */
#include "sim/model/flight_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/little_endian.h"
#include "sim/model/model_command.h"
#include "sim/model/state_commands.h"
#include "tests/support/named_case.h"

namespace merrow::sim {
namespace {

using test_support::PrintTo;

class FlightModelTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the script can be bound here although it is
  // declared last.
  FlightModelTest() {
    AddModelCommand(script, model);
    AddStateCommands(script, state, stopRequested);
  }

  std::string Run(const std::string& line) { return script.RunLine(line); }
  int Byte(std::uint32_t offset) { return state.Read(offset, 1)[0]; }
  // Ground speed in units of 1/65536 metre per second: 8 m/s reads as 524288.
  std::int32_t GroundSpeedUnits() {
    const std::vector<std::uint8_t> bytes = state.Read(kGroundSpeedOffset, 4);
    return formats::LoadS32(bytes.data());
  }

  double MachNumber() { return variables.Get(kMachToken).number; }

  // Members are built in this order and destroyed in reverse: variables needs state, model needs
  // both, and the script, whose commands work on model and state, goes first.
  SimState state;
  PanelVariables variables{state};
  FuelSystem* fuel = &variables.fuel();
  FlightModel model{state, variables};
  std::atomic<bool> stopRequested{false};
  Script script;
};

TEST_F(FlightModelTest, EveryPartIsOffUntilTheScriptTurnsItOn) {
  state.Poke(kClockHourOffset, std::vector<std::uint8_t>{14, 6});
  // 3600 gallons per hour is a gallon a second, so with the burn on, 600 seconds would use up the
  // 300 gallons of token 0x12F.
  fuel->Set(0x89, 3600);
  model.RunUntil(0.0);
  model.RunUntil(600.0);
  model.Step(600.0);
  EXPECT_EQ(Byte(kClockHourOffset), 14);
  EXPECT_EQ(Byte(kClockMinuteOffset), 6);
  EXPECT_EQ(fuel->Get(0x12F), 300.0);
  EXPECT_EQ(GroundSpeedUnits(), 0);
  EXPECT_EQ(Run("model"),
            R"({"model": true, "rate": 1, "clock": null, "zone": "+00:00", "burn": false, )"
            R"("speed": 0, )"
            R"("target-speed": null})");
}

TEST_F(FlightModelTest, TheClockRunsAtTheRateAndGoesRoundAtMidnight) {
  EXPECT_EQ(Run("model clock 23:58:30"),
            R"({"model": true, "rate": 1, "clock": "23:58:30", "zone": "+00:00", "burn": false, )"
            R"("speed": 0, )"
            R"("target-speed": null})");
  EXPECT_EQ(Byte(kClockHourOffset), 23);
  EXPECT_EQ(Byte(kClockMinuteOffset), 58);
  // At rate 60, half a second between readings is 30 simulated seconds: 23:58:30 becomes 23:59:00,
  // and the next full second carries it to 00:00:00.
  Run("model rate 60");
  model.RunUntil(100.0);  // the first reading only notes the time
  model.RunUntil(100.5);
  EXPECT_EQ(Byte(kClockMinuteOffset), 59);
  model.RunUntil(101.5);
  EXPECT_EQ(Byte(kClockHourOffset), 0);
  EXPECT_EQ(Byte(kClockMinuteOffset), 0);
  // The rate of 60 does not apply to a step: 3600 moves the clock one hour, where 60 hours would
  // have ended at 12:00.
  Run("model step 3600");
  EXPECT_EQ(Byte(kClockHourOffset), 1);
  Run("model clock off");
  Run("model step 3600");
  EXPECT_EQ(Byte(kClockHourOffset), 1);
}

TEST_F(FlightModelTest, TheLocalClockIsTheUtcClockMovedByTheZone) {
  // Local times wrap in both directions: 23:30 with +02:00 is 25:30, shown as 1:30, and 01:00 with
  // -03:30 is -2:30, shown as 21:30.
  const struct {
    const char* utc;
    const char* zone;
    int localHour, localMinute;
  } cases[] = {{"12:00", "+00:00", 12, 0}, {"23:30", "+02:00", 1, 30},  {"01:00", "-03:30", 21, 30},
               {"10:15", "+14:00", 0, 15}, {"10:15", "-12:00", 22, 15}, {"00:00", "+05:45", 5, 45}};
  for (const auto& c : cases) {
    Run(std::string("model zone ") + c.zone);
    Run(std::string("model clock ") + c.utc);
    EXPECT_EQ(Byte(kLocalHourOffset), c.localHour) << c.utc << " " << c.zone;
    EXPECT_EQ(Byte(kLocalMinuteOffset), c.localMinute) << c.utc << " " << c.zone;
    EXPECT_EQ(Byte(kClockHourOffset) * 60 + Byte(kClockMinuteOffset),
              std::stoi(std::string(c.utc, 2)) * 60 + std::stoi(std::string(c.utc + 3, 2)))
        << "the UTC clock keeps the time set";
  }
  // Both clocks pass midnight together, and a new zone shows at once on a running clock.
  Run("model zone +01:00");
  // A minute later it is 23:00:30 UTC, which is 00:00 in a zone one hour ahead.
  Run("model clock 22:59:30");
  Run("model step 60");
  EXPECT_EQ(Byte(kClockHourOffset), 23);
  EXPECT_EQ(Byte(kClockMinuteOffset), 0);
  EXPECT_EQ(Byte(kLocalHourOffset), 0);
  EXPECT_EQ(Byte(kLocalMinuteOffset), 0);
  // 23:00 less 1:30 is 21:30. No step runs in between, so the zone command itself has to rewrite
  // the local bytes.
  EXPECT_NE(Run("model zone -01:30").find(R"("zone": "-01:30")"), std::string::npos);
  EXPECT_EQ(Byte(kLocalHourOffset), 21);
  EXPECT_EQ(Byte(kLocalMinuteOffset), 30);
}

TEST_F(FlightModelTest, TheBurnTakesTheCentreFirstThenBothSidesAlike) {
  fuel->Set(0x12F, 10);
  fuel->Set(0x130, 50);
  fuel->Set(0x131, 20);
  // Two engines at 30 gallons per hour burn a gallon a minute together, so the first 600 seconds
  // take exactly the 10 in the centre.
  fuel->Set(0x89, 30);
  fuel->Set(0xAC, 30);
  Run("model burn on");
  Run("model step 600");  // 10 gallons
  EXPECT_DOUBLE_EQ(fuel->Get(0x12F), 0.0);
  EXPECT_DOUBLE_EQ(fuel->Get(0x130), 50.0);
  Run("model step 1800");  // 30 gallons, 15 a side
  EXPECT_DOUBLE_EQ(fuel->Get(0x130), 35.0);
  EXPECT_DOUBLE_EQ(fuel->Get(0x131), 5.0);
  Run("model step 1800");  // the right side has 5 to give, the left the other 25
  EXPECT_DOUBLE_EQ(fuel->Get(0x130), 10.0);
  EXPECT_DOUBLE_EQ(fuel->Get(0x131), 0.0);
  Run("model step 36000");  // never below empty, and then the flow stops
  EXPECT_DOUBLE_EQ(fuel->Get(0x130), 0.0);
  EXPECT_EQ(fuel->Get(0x89), 0.0);
}

TEST_F(FlightModelTest, AFailedEngineBurnsNothing) {
  fuel->Set(0x89, 36);
  fuel->Set(0xAC, 36);
  // Bit 0 stops engine 1, so the hour costs only engine 2's 36 gallons; both engines would take 72
  // and leave 228.
  state.Poke(0x0B6B, std::vector<std::uint8_t>{0x01});
  fuel->Sync();
  Run("model burn on");
  Run("model step 3600");
  EXPECT_DOUBLE_EQ(fuel->Get(0x12F), 300.0 - 36.0);
}

TEST_F(FlightModelTest, TheSpeedMovesTowardsItsTargetAtTheAcceleration) {
  Run("model speed 20 4");
  Run("model step 2");
  EXPECT_EQ(GroundSpeedUnits(), 8 * 65536);
  EXPECT_DOUBLE_EQ(MachNumber(), 8.0 / 340.29 * 20480);
  // Ten more seconds at 4 m/s per second could add 40, but the speed must stop at its target of
  // 20.
  Run("model step 10");
  EXPECT_EQ(GroundSpeedUnits(), 20 * 65536);
  EXPECT_DOUBLE_EQ(MachNumber(), 20.0 / 340.29 * 20480);
  // A command without an acceleration goes back to the default rather than keeping the earlier 4,
  // which would give 16 after a second.
  Run("model speed 0.5");  // down at the default 2 m/s per second
  Run("model step 1");
  EXPECT_EQ(GroundSpeedUnits(), 18 * 65536);
  Run("model speed off");
  Run("model step 100");
  EXPECT_EQ(GroundSpeedUnits(), 18 * 65536);
}

// The error is the text after "model: " as it stands in the JSON reply, so quotes inside it are
// already escaped with a backslash.
struct BadCommand {
  std::string name;
  std::string line;
  std::string error;
};

class FlightModelBadCommandTest : public FlightModelTest,
                                  public ::testing::WithParamInterface<BadCommand> {};

TEST_P(FlightModelBadCommandTest, IsRefusedAndChangesNothing) {
  EXPECT_EQ(Run(GetParam().line), R"({"error": "model: )" + GetParam().error + R"("})");
  EXPECT_EQ(Run("model"),
            R"({"model": true, "rate": 1, "clock": null, "zone": "+00:00", "burn": false, )"
            R"("speed": 0, )"
            R"("target-speed": null})");
}

// The zones +14:01 and -12:01 lie one minute past limits that the zone test accepts. A speed of
// 40000 would need 2621440000 units, more than the s32 at the ground speed offset can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlightModelBadCommandTest,
    ::testing::Values(
        BadCommand{"UnknownPart", "model wind 3",
                   R"(\"wind\" is none of rate, step, clock, zone, burn, speed)"},
        BadCommand{"NegativeRate", "model rate -1", "rate takes a number of 0 or more"},
        BadCommand{"HourOnly", "model clock 14", R"(\"14\" is no time of day (HH:MM or HH:MM:SS))"},
        BadCommand{"MinuteTooLarge", "model clock 14:60",
                   R"(\"14:60\" is no time of day (HH:MM or HH:MM:SS))"},
        BadCommand{"FourParts", "model clock 1:2:3:4",
                   R"(\"1:2:3:4\" is no time of day (HH:MM or HH:MM:SS))"},
        BadCommand{"ZoneTooFarEast", "model zone +14:01",
                   R"(\"+14:01\" is no time zone ([+|-]HH:MM, -12:00 to +14:00))"},
        BadCommand{"ZoneTooFarWest", "model zone -12:01",
                   R"(\"-12:01\" is no time zone ([+|-]HH:MM, -12:00 to +14:00))"},
        BadCommand{"ZoneHourOneDigit", "model zone 2:00",
                   R"(\"2:00\" is no time zone ([+|-]HH:MM, -12:00 to +14:00))"},
        BadCommand{"ZoneMinuteTooLarge", "model zone +02:60",
                   R"(\"+02:60\" is no time zone ([+|-]HH:MM, -12:00 to +14:00))"},
        BadCommand{"ZoneWithoutColon", "model zone 02-00",
                   R"(\"02-00\" is no time zone ([+|-]HH:MM, -12:00 to +14:00))"},
        BadCommand{"ZoneWord", "model zone x",
                   R"(\"x\" is no time zone ([+|-]HH:MM, -12:00 to +14:00))"},
        BadCommand{"BurnMaybe", "model burn maybe", R"(\"maybe\" is not on or off)"},
        BadCommand{"StoppedAcceleration", "model speed 20 0", "the acceleration must be above 0"},
        BadCommand{"SpeedTooLarge", "model speed 40000", "the speed is out of range"}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::sim
