#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "companion/frm_merrow_ft.h"
#include "companion/frm_merrow_ft_fixture.h"
#include "platform/sound_player.h"
#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;
using Lines = std::vector<std::string>;

constexpr const char* kWaiting = "MerrowZevFT - waiting for the simulator";
constexpr const char* kNotServed = "MerrowZevFT - linked, aircraft not served";
constexpr const char* kRoute = "C:\\FS98\\FLIGHTS\\Ostsee.CSV";

// Public, so that the steps of a table can drive it.
class CaptionTest : public ::testing::Test, public FormFixture {
 public:
  void ShowWith(const std::string& settingsLines) {
    WriteSettings("[Flying boat A]\r\n" + settingsLines);
    Show();
  }
  // The flight Ostsee with two reports, at 08:00 and at 09:05, and the simulator's clock.
  void LoadOstsee() {
    files.SetFile(kRoute,
                  "Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n"
                  "1;08:00;;zwei;eins;drei\r\n"
                  "2;09:05;;B;A;C\r\n");
    server.PokeText(0x3E00, "C:\\FS98\\FLIGHTS\\");
    server.PokeText(0x3F04, "Ostsee.FLT");
    SetLocalTime(8, 30);
  }
  void SetLocalTime(std::uint8_t hour, std::uint8_t minute) {
    server.PokeValue<std::uint8_t>(0x023B, hour);
    server.PokeValue<std::uint8_t>(0x023C, minute);
  }
  // Status events with the player stopped until one starts no sign (at most a bound).
  void PlayToTheEnd() {
    mmc.mode = platform::SoundPlayer::kModeStopped;
    for (int event = 0; event < 100; ++event) {
      const std::size_t calls = mmc.calls.size();
      mmc.RaiseStatusUpdate();
      if (mmc.calls.size() == calls) return;
    }
    ADD_FAILURE() << "the signs do not end";
  }
  // The captions set since the last call.
  Lines NewCaptions() {
    const Lines& all = eventLoop.captions();
    Lines fresh(all.begin() + static_cast<std::ptrdiff_t>(captionsSeen_), all.end());
    captionsSeen_ = all.size();
    return fresh;
  }

 private:
  std::size_t captionsSeen_ = 0;
};

struct CaptionStep {
  const char* name;
  std::function<void(CaptionTest&)> act;
  Lines captionsSet;  // by the step, in order; none when the caption stays
};

TEST_F(CaptionTest, FollowsTheProgramsStateAndIsSetOnlyWhenItChanges) {
  const std::vector<CaptionStep> steps = {
      {"Loaded", [](CaptionTest& t) { t.ShowWith("MORSESOUND=1\r\nDEBUG=1\r\n"); }, {kWaiting}},
      {"NoSimulator", [](CaptionTest& t) { t.Tick(3); }, {}},
      {"SimulatorWithoutTheAircraft",
       [](CaptionTest& t) {
         t.StartServer("Cessna");
         t.Tick(2);
       },
       {kNotServed}},
      {"AnotherAircraftNotServed",
       [](CaptionTest& t) {
         t.server.PokeText(0x3D00, "Piper");
         t.Tick();
       },
       {}},
      {"TheAircraft",
       [](CaptionTest& t) {
         t.LoadOstsee();
         t.server.PokeText(0x3D00, "FLYING boat a");
         t.Tick(2);
       },
       {"MerrowZevFT - serving FLYING boat a"}},
      {"AReportDue",
       [](CaptionTest& t) {
         t.SetLocalTime(9, 5);
         t.Tick();
       },
       {"MerrowZevFT - sending report 2"}},
      {"ItsSignsSounding",
       [](CaptionTest& t) {
         t.mmc.mode = platform::SoundPlayer::kModePlaying;
         t.mmc.RaiseStatusUpdate();
         t.Tick(2);
       },
       {}},
      {"TheReportEnded",
       [](CaptionTest& t) { t.PlayToTheEnd(); },
       {"MerrowZevFT - serving FLYING boat a"}},
      {"TheSimulatorGone",
       [](CaptionTest& t) {
         t.server.RemoveWindow("FS98MAIN");
         t.Tick(3);
       },
       {kWaiting}},
  };
  for (const CaptionStep& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(*this);
    EXPECT_EQ(NewCaptions(), step.captionsSet);
    EXPECT_EQ(exits, 0);
  }
  EXPECT_EQ(form->morseSender().ReportText(), "A B C #");
}

TEST_F(CaptionTest, ATextOnlyReportLeavesTheCaptionAsItIs) {
  ShowWith("MORSETEXT=1\r\n");
  LoadOstsee();
  StartServer("Flying boat A");
  Tick();
  SetLocalTime(9, 5);
  Tick(2);
  EXPECT_EQ(form->morseSender().ReportText(), "A B C #");
  EXPECT_EQ(NewCaptions(), (Lines{kWaiting, "MerrowZevFT - serving Flying boat A"}));
}

struct ReturnCase {
  const char* name;
  const char* settings;
  Lines captionsAfterTheReturn;
};

class CaptionReturnTest : public CaptionTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(CaptionReturnTest, ASimulatorStartedAgainIsShownOnceTheLinkIsBack) {
  ShowWith(GetParam().settings);
  StartServer("Flying boat A");
  Tick();
  server.RemoveWindow("FS98MAIN");
  Tick(2);
  EXPECT_EQ(NewCaptions(), (Lines{kWaiting, "MerrowZevFT - serving Flying boat A", kWaiting}));
  server.PokeValue<std::uint32_t>(0x3308, 0xFADE0001);  // the versions served anew
  StartServer("Flying boat A");
  Tick(3);
  EXPECT_EQ(NewCaptions(), GetParam().captionsAfterTheReturn);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CaptionReturnTest,
    ::testing::Values(
        ReturnCase{"WithReconnect", "RECONNECT=1\r\n", {"MerrowZevFT - serving Flying boat A"}},
        ReturnCase{"WithoutReconnectTheLinkStaysLost", "RECONNECT=0\r\n", {}}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::companion
