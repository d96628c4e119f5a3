/*
 * Runs the form over the fixture's fakes and checks which captions, titles and notices its window
 * shows as the simulator comes, goes, changes aircraft and has a report due. The tests write the
 * settings, show the form, poke values into the fake server and fire the timer by hand, so a test
 * decides when the form looks at the simulator. NewCaptions hands out each caption once, so a
 * check covers only what happened since the check before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
constexpr const char* kGone = "MerrowZevFT - simulator gone";
constexpr const char* kServing = "MerrowZevFT - serving the aircraft";
constexpr const char* kNotServed = "MerrowZevFT - aircraft not in MerrowZevFT.ini";
constexpr const char* kRoute = "C:\\FS98\\FLIGHTS\\Ostsee.CSV";

// How many of the window's texts shown had these notices.
int Count(const std::vector<platform::WindowTexts>& shown, const Lines& notices) {
  return static_cast<int>(
      std::count_if(shown.begin(), shown.end(),
                    [&](const platform::WindowTexts& texts) { return texts.notices == notices; }));
}

// Public, so that the steps of a table can drive it.
class CaptionTest : public ::testing::Test, public FormFixture {
 public:
  void ShowWith(const std::string& settingsLines) {
    // The section name is the aircraft title that the tests serve later; the file has to be in
    // place before Show creates the form.
    WriteSettings("[Flying boat A]\r\n" + settingsLines);
    Show();
  }
  // The flight Ostsee with two reports, at 08:00 and at 09:05, and the simulator's clock.
  void LoadOstsee() {
    // The text columns stand out of order in the header, so report 2 reads "A B C #" rather than
    // "B A C #" only if they are found by name.
    files.SetFile(kRoute,
                  "Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n"
                  "1;08:00;;zwei;eins;drei\r\n"
                  "2;09:05;;B;A;C\r\n");
    server.PokeText(0x3E00, "C:\\FS98\\FLIGHTS\\");
    server.PokeText(0x3F04, "Ostsee.FLT");
    // Half past eight lies between the two reports, so neither is due yet.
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
      // The event that finds no sign due makes no player call, and it is also the one on which
      // StatusUpdate takes the report out of the caption.
      if (mmc.calls.size() == calls) return;
    }
    ADD_FAILURE() << "the signs do not end";
  }
  // The captions set since the last call.
  Lines NewCaptions() {
    const Lines& all = eventLoop.captions();
    // Captions handed out before are skipped by index, so a second call with nothing new in
    // between returns an empty list.
    Lines fresh(all.begin() + static_cast<std::ptrdiff_t>(captionsSeen_), all.end());
    captionsSeen_ = all.size();
    return fresh;
  }

 private:
  std::size_t captionsSeen_ = 0;
};

// The steps run in order on one form, and each starts from the state the step before it left, so
// they cannot be reordered or run alone.
struct CaptionStep {
  const char* name;
  std::function<void(CaptionTest&)> act;
  Lines captionsSet;       // by the step, in order; none when the caption stays
  const char* titleShown;  // in the window after the step
};

TEST_F(CaptionTest, FollowsTheProgramsStateAndIsSetOnlyWhenItChanges) {
  const std::vector<CaptionStep> steps = {
      {"Loaded",
       [](CaptionTest& t) { t.ShowWith("MORSESOUND=1\r\nDEBUG=1\r\n"); },
       {kWaiting},
       "(none read yet)"},
      {"NoSimulator", [](CaptionTest& t) { t.Tick(3); }, {}, "(none read yet)"},
      {"SimulatorWithoutTheAircraft",
       [](CaptionTest& t) {
         t.StartServer("Cessna");
         t.Tick(2);
       },
       {kNotServed},
       "Cessna"},
      {"AnotherAircraftNotServed",
       [](CaptionTest& t) {
         // Only the title changes here: the caption for an unserved aircraft is the same text, so
         // it is not set again.
         t.server.PokeText(0x3D00, "Piper");
         t.Tick(2);
       },
       {},
       "Piper"},
      {"TheAircraft",
       [](CaptionTest& t) {
         // The flight is in place before the title matches, so the first tick that serves the
         // aircraft can already find the route. The title's different case still matches the
         // section [Flying boat A].
         t.LoadOstsee();
         t.server.PokeText(0x3D00, "FLYING boat a");
         t.Tick(2);
       },
       {kServing},
       "FLYING boat a"},
      {"AReportDue",
       [](CaptionTest& t) {
         // 09:05 is exactly the time of the second report, so one tick is enough to start it.
         t.SetLocalTime(9, 5);
         t.Tick();
       },
       {"MerrowZevFT - sending report 2"},
       "FLYING boat a"},
      {"ItsSignsSounding",
       [](CaptionTest& t) {
         // While the player reports playing, StatusUpdate returns early and the report stays in
         // the caption.
         t.mmc.mode = platform::SoundPlayer::kModePlaying;
         t.mmc.RaiseStatusUpdate();
         t.Tick(2);
       },
       {},
       "FLYING boat a"},
      {"TheReportEnded", [](CaptionTest& t) { t.PlayToTheEnd(); }, {kServing}, "FLYING boat a"},
      {"TheSimulatorGone",
       [](CaptionTest& t) {
         // The title read last stays in the window after the simulator is gone.
         t.server.RemoveWindow("FS98MAIN");
         t.Tick(3);
       },
       {kGone},
       "FLYING boat a"},
  };
  for (const CaptionStep& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(*this);
    EXPECT_EQ(NewCaptions(), step.captionsSet);
    EXPECT_EQ(eventLoop.Texts().title, step.titleShown);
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
  // The report text proves that the report was made; with MORSESOUND off no sign sounds, so the
  // caption does not name it.
  EXPECT_EQ(form->morseSender().ReportText(), "A B C #");
  EXPECT_EQ(NewCaptions(), (Lines{kWaiting, kServing}));
}

struct ReturnCase {
  const char* name;
  const char* settings;
  const char* captionWhileGone;
  Lines captionsAfterTheReturn;
};

class CaptionReturnTest : public CaptionTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(CaptionReturnTest, ASimulatorStartedAgainIsShownOnceTheLinkIsBack) {
  ShowWith(GetParam().settings);
  StartServer("Flying boat A");
  Tick();
  server.RemoveWindow("FS98MAIN");
  Tick(2);
  // Reading the captions here uses them up, so the check after the return sees only what the
  // restart caused.
  EXPECT_EQ(NewCaptions(), (Lines{kWaiting, kServing, GetParam().captionWhileGone}));
  server.PokeValue<std::uint32_t>(0x3308, 0xFADE0001);  // the versions served anew
  StartServer("Flying boat A");
  Tick(3);
  EXPECT_EQ(NewCaptions(), GetParam().captionsAfterTheReturn);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CaptionReturnTest,
    ::testing::Values(ReturnCase{"WithReconnect", "RECONNECT=1\r\n", kWaiting, {kServing}},
                      ReturnCase{"WithoutReconnectTheLinkStaysLost", "RECONNECT=0\r\n", kGone, {}}),
    test_support::CaseName());

TEST_F(CaptionTest, SettingsMistakesAreLoggedOnceAndShownInTheWindowWhileTheProgramRuns) {
  ShowWith("DEBGU=1\r\nDEBUG=1\r\nMORSETEXT=yes\r\n");
  const Lines notices = {"settings: unknown key DEBGU", "settings: MORSETEXT=yes is not 0 or 1"};
  // Two hundred ticks without a simulator show that neither the caption nor the notices are
  // repeated: one caption with the count 2 is expected for the whole run.
  Tick(200);
  EXPECT_EQ(NewCaptions(), (Lines{std::string(kWaiting) + " - 2 notices"}));
  EXPECT_EQ(eventLoop.Texts().notices, notices);
  const Lines log = LogLines();
  ASSERT_GT(log.size(), 2u);
  EXPECT_EQ(Lines(log.begin(), log.begin() + 2), notices);
  EXPECT_EQ(std::count(log.begin(), log.end(), log[2]), 200) << "then the link's text every tick";
}

struct RouteFileCase {
  const char* name;
  const char* otherFile;  // beside the flight instead of its companion file, or none
  const char* logLine;
  const char* notice;
};

class MissingRouteFileTest : public CaptionTest,
                             public ::testing::WithParamInterface<RouteFileCase> {};

TEST_P(MissingRouteFileTest, IsNamedOnceAndShownWhileTheAircraftIsServed) {
  ShowWith("MORSETEXT=1\r\nDEBUG=1\r\n");
  if (GetParam().otherFile != nullptr) files.SetFile(GetParam().otherFile, "Nr;Zeit\r\n");
  server.PokeText(0x3E00, "C:\\FS98\\FLIGHTS\\");
  server.PokeText(0x3F04, "Ostsee.FLT");
  StartServer("Flying boat A");
  Tick(3);
  EXPECT_EQ(NewCaptions(), (Lines{kWaiting, std::string(kServing) + " - 1 notice"}));
  EXPECT_EQ(eventLoop.Texts().notices, Lines{GetParam().notice});
  const Lines log = LogLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), GetParam().logLine), 1);

  // The flight is changed while another aircraft is loaded, so the new name is there when the
  // flying boat returns. That name gives no notice, and the caption loses its count.
  server.PokeText(0x3D00, "Cessna");
  Tick();
  server.PokeText(0x3F04, "Other.txt");
  server.PokeText(0x3D00, "Flying boat A");
  Tick();
  EXPECT_EQ(NewCaptions(), (Lines{kNotServed, kServing}));
  EXPECT_EQ(eventLoop.Texts().notices, Lines{"(none)"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingRouteFileTest,
    ::testing::Values(
        RouteFileCase{"None", nullptr,
                      "The companion file \"C:\\FS98\\FLIGHTS\\Ostsee.CSV\" is missing: the "
                      "flight has no reports",
                      "no companion file Ostsee.CSV: this flight has no reports"},
        RouteFileCase{"SavedWithAHiddenTxtExtension", "C:\\FS98\\FLIGHTS\\Ostsee.csv.txt",
                      "The companion file \"C:\\FS98\\FLIGHTS\\Ostsee.CSV\" is missing, but "
                      "\"Ostsee.CSV.txt\" is there: rename it to \"Ostsee.CSV\"",
                      "rename Ostsee.CSV.txt to Ostsee.CSV"}),
    test_support::CaseName());

TEST_F(CaptionTest, AMissingMorseSoundFileIsNamedOnceAndShownWhileAReportSounds) {
  ShowWith("MORSESOUND=1\r\nDEBUG=1\r\n");
  // The form checks for a sound file when its sign is about to play, so a file removed after Show
  // still counts as missing.
  files.RemoveFile(files.programFolder + "\\B.wav");
  LoadOstsee();
  StartServer("Flying boat A");
  Tick();
  SetLocalTime(9, 5);
  Tick();
  PlayToTheEnd();
  // The notice arrives with the second sign: A sounds under the plain caption, B adds "1 notice",
  // and the end of the report takes away both the report and the notice.
  EXPECT_EQ(NewCaptions(), (Lines{kWaiting, kServing, "MerrowZevFT - sending report 2",
                                  "MerrowZevFT - sending report 2 - 1 notice", kServing}));
  // Searches the texts shown so far, because the notice has left the window by now.
  EXPECT_EQ(Count(eventLoop.shownTexts(), Lines{"Morse sound missing: B.wav"}), 1);
  const Lines log = LogLines();
  EXPECT_EQ(std::count(log.begin(), log.end(),
                       "The Morse sound file \"C:\\MerrowZevFT\\B.wav\" is missing: its sign "
                       "stays silent"),
            1);
}

}  // namespace
}  // namespace merrow::companion
