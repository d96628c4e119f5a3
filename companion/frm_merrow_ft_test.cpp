/*
 * Exercises the form from load to unload with a fake link, files, timer, sound player and dialog.
 * Settings are written first, Show loads the form and starts the timer, and each Tick then reads
 * the aircraft title, which decides between the matched and the unmatched path. The tests observe
 * the log, the number of exits, the exchanges with the server and the clearing of the throttle
 * histories. An error during load or in a tick ends the program, after which further ticks must do
 * nothing.
 */
#include "companion/frm_merrow_ft.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "companion/frm_merrow_ft_fixture.h"
#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;
using Lines = std::vector<std::string>;

// Of these three texts, the time-out text ends the program when it is logged with DEBUG on; after
// the other two the ticks go on.
constexpr const char* kNoLink = "Cannot link to FSUIPC or WideClient";
constexpr const char* kSendFailed = "IPC sendmessage failed all retries";
constexpr const char* kTimedOut = "IPC timed out all retries";
// Two titles in one header and DEBUG=1, so the title read in each tick shows up in the log.
constexpr const char* kSettings = "[Flying boat A/Flying boat A floats]\r\nDEBUG=1\r\n";

class FormTest : public ::testing::Test, public FormFixture {
 protected:
  // Title reads (598 bytes at 0x3D00) among the exchanges so far.
  int TitleReads() const {
    int reads = 0;
    for (const auto& exchange : server.exchanges()) {
      for (const auto& record : exchange.records) {
        // Looks at every record of an exchange, so a title read is found even when it shares the
        // exchange with others.
        if (record.kind == 1 && record.offset == 0x3D00 && record.sizeBytes == 598) ++reads;
      }
    }
    return reads;
  }
  // Hides the two-value version of the base class and gives both histories the same value. The
  // qualified name is needed, because the hidden version would not be found without it.
  void FillHistories(std::int16_t value) { FormFixture::FillHistories(value, value); }
};

// Load touches the settings file, the random seed and the timer but not the simulator, so no
// aircraft can match before the first tick.
TEST_F(FormTest, LoadSeedsReadsSettingsAndStartsThe500msTimer) {
  WriteSettings("[A]\r\nENGINEBURNOUT=1\r\nGLUEEFFECT=1\r\n");
  Show();
  EXPECT_EQ(random.seeds, std::vector<std::uint32_t>{kSecondsSinceMidnight});
  EXPECT_TRUE(form->settings().ENGINEBURNOUT);
  EXPECT_TRUE(form->settings().GLUEEFFECT);
  EXPECT_FALSE(form->AircraftMatches());
  EXPECT_EQ(eventLoop.timerIntervalsMs(), std::vector<std::uint32_t>{500});
  EXPECT_TRUE(eventLoop.running());
  EXPECT_TRUE(server.exchanges().empty()) << "the link opens at the first tick";
  EXPECT_EQ(form->logPath(), "C:\\MerrowZevFT\\MerrowZevFT.log");
  EXPECT_EQ(exits, 0);
}

// Both lists count from the start of the test, so callsAfterUnload repeats the calls of the load
// and adds Close. In the SwitchedOffLater case the last MORSESOUND line counts and the player is
// not used at all.
struct SoundCase {
  const char* name;
  const char* settings;
  Lines callsAfterLoad;
  Lines callsAfterUnload;
};

class SoundPlayerUseTest : public FormTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundPlayerUseTest, OpenedAndClosedExactlyWhenMorseSoundIsOn) {
  WriteSettings(GetParam().settings);
  Show();
  EXPECT_EQ(mmc.calls, GetParam().callsAfterLoad);
  eventLoop.Close();
  EXPECT_EQ(mmc.calls, GetParam().callsAfterUnload);
  EXPECT_EQ(exits, 0);
}

INSTANTIATE_TEST_SUITE_P(
    MorseSound, SoundPlayerUseTest,
    ::testing::Values(
        SoundCase{"On",
                  "[A]\r\nMORSESOUND=1\r\n",
                  {"Open", "StatusUpdateEnabled true", "StatusUpdateIntervalMs 10"},
                  {"Open", "StatusUpdateEnabled true", "StatusUpdateIntervalMs 10", "Close"}},
        SoundCase{"Off", "[A]\r\nMORSETEXT=1\r\n", {}, {}},
        SoundCase{"SwitchedOffLater", "[A]\r\nMORSESOUND=1\r\nMORSESOUND=0\r\n", {}, {}}),
    test_support::CaseName());

// A failed link does not stop the timer: each tick tries again and logs one line. The two title
// reads at the end belong to the two ticks after the server has started.
TEST_F(FormTest, WithoutServerEveryTickLogsTheLinkTextThenTheTitleOnceItServes) {
  WriteSettings(kSettings);
  Show();
  Tick(3);
  EXPECT_EQ(LogLines(), (Lines{kNoLink, kNoLink, kNoLink}));
  StartServer("Flying boat A");
  Tick(2);
  EXPECT_EQ(LogLines(), (Lines{kNoLink, kNoLink, kNoLink, "Flying boat A", "Flying boat A"}));
  EXPECT_TRUE(form->AircraftMatches());
  EXPECT_EQ(TitleReads(), 2);
}

// The bytes are a std::string and not a char pointer so that a case can hold a zero byte in the
// middle.
struct TitleCase {
  const char* name;
  std::string bytes;  // poked at 0x3D00, followed by a 0 byte
  std::string title;
};

class TitleTest : public FormTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, TitleIsTheTextUpToTheFirstZeroByteAndAtMost257Bytes) {
  WriteSettings(kSettings);
  Show();
  StartServer(GetParam().bytes);
  Tick();
  EXPECT_EQ(LogLines(), Lines{GetParam().title});
}

// StopsAtZero gives the length 5 explicitly, since a string built from the bare literal would
// already end at the zero. NoZeroIn257 puts 400 bytes inside the 598 that are read, so its cut at
// 257 comes from the limit and not from the size of the read.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTest,
    ::testing::Values(TitleCase{"Plain", "Flying boat A", "Flying boat A"},
                      TitleCase{"Empty", "", ""},
                      TitleCase{"AnsiBytes", "Zw\xF6lf \x80 \xDF", "Zw\xF6lf \x80 \xDF"},
                      TitleCase{"StopsAtZero", std::string("Ab\0cd", 5), "Ab"},
                      TitleCase{"Exactly257", std::string(257, 'T'), std::string(257, 'T')},
                      TitleCase{"NoZeroIn257", std::string(400, 'U'), std::string(257, 'U')}),
    test_support::CaseName());

struct MatchCase {
  const char* name;
  const char* header;
  std::string title;
  bool matches;
};

class MatchTest : public FormTest, public ::testing::WithParamInterface<MatchCase> {};

// The settings have no DEBUG line, so the outcome is read from the form and not from the log.
TEST_P(MatchTest, AnEntryMatchesWhenEqualWithoutRegardToCase) {
  WriteSettings(std::string(GetParam().header) + "\r\n");
  Show();
  StartServer(GetParam().title);
  Tick();
  EXPECT_EQ(form->AircraftMatches(), GetParam().matches);
}

// AnsiCase pairs letters outside ASCII, F6 with D6 and 9A with 8A, which a comparison folding just
// A to Z would miss. "[]" holds no entry, so even an empty title does not match, while "[A//B]"
// has an empty entry between its slashes that does.
INSTANTIATE_TEST_SUITE_P(
    Entries, MatchTest,
    ::testing::Values(MatchCase{"Same", "[Flying boat A]", "Flying boat A", true},
                      MatchCase{"OtherCase", "[Flying boat A]", "FLYING BOAT a", true},
                      MatchCase{"AnsiCase", "[Zw\xF6lf \x9A]", "ZW\xD6LF \x8A", true},
                      MatchCase{"TrailingBlank", "[Flying boat A]", "Flying boat A ", false},
                      MatchCase{"Prefix", "[Flying boat A]", "Flying boat", false},
                      MatchCase{"SecondEntry", "[Other/Flying boat A]", "flying boat a", true},
                      MatchCase{"EmptyList", "[]", "Flying boat A", false},
                      MatchCase{"EmptyListEmptyTitle", "[]", "", false},
                      MatchCase{"EmptyEntryEmptyTitle", "[A//B]", "", true}),
    test_support::CaseName());

// A history has 1201 slots, so 120 ticks clear slots 0 to 1199 and tick 121 clears the one left
// over, slot 1200. The count then stays at 121.
TEST_F(FormTest, UnmatchedTicksClearTenSlotsOfEachHistoryPerTickThenStop) {
  WriteSettings("[Flying boat A]\r\n");
  Show();
  StartServer("Another aircraft");
  FillHistories(7);
  for (int tick = 1; tick <= 121; ++tick) {
    Tick();
    ASSERT_EQ(form->historyClearing().ClearStep(), tick);
    // The number of slots cleared so far, from the front: 30 after tick 3, and 1201 instead of
    // 1210 after tick 121.
    const std::size_t cleared = std::min<std::size_t>(10 * static_cast<std::size_t>(tick), 1201);
    for (std::size_t slot = 0; slot < 1201; ++slot) {
      const std::int32_t expected = slot < cleared ? 0 : 7;
      ASSERT_EQ(form->burnout().ThrottleHistory1()[slot], expected)
          << "tick " << tick << " slot " << slot;
      ASSERT_EQ(form->burnout().ThrottleHistory2()[slot], expected)
          << "tick " << tick << " slot " << slot;
    }
  }
  // Written after the clearing is done, at the first and the last slot. A clearing that started
  // over or went on would set one of them to 0.
  SetHistorySlot(0, {5, std::nullopt});
  SetHistorySlot(1200, {std::nullopt, 6});
  Tick();
  EXPECT_EQ(form->historyClearing().ClearStep(), 121);
  EXPECT_EQ(form->burnout().ThrottleHistory1()[0], 5);
  EXPECT_EQ(form->burnout().ThrottleHistory2()[1200], 6);
  EXPECT_EQ(exits, 0);
  EXPECT_FALSE(form->ended());
}

// Five unmatched ticks come first, so a clearing that merely went on would next take slots 50 to
// 59. Zeros in slot 9 and a 9 still in slot 10 show that it began again at slot 0.
TEST_F(FormTest, AMatchedTickRestartsTheClearingAtSlotZero) {
  WriteSettings("[Flying boat A]\r\n");
  Show();
  StartServer("Another aircraft");
  Tick(5);
  ASSERT_EQ(form->historyClearing().ClearStep(), 5);
  FillHistories(9);
  server.PokeText(0x3D00, "Flying boat A");
  Tick();
  EXPECT_EQ(form->historyClearing().ClearStep(), 0);
  EXPECT_EQ(form->burnout().ThrottleHistory1()[0], 9) << "a matched tick clears nothing";
  server.PokeText(0x3D00, "Another aircraft");
  Tick();
  EXPECT_EQ(form->historyClearing().ClearStep(), 1);
  EXPECT_EQ(form->burnout().ThrottleHistory1()[9], 0);
  EXPECT_EQ(form->burnout().ThrottleHistory2()[9], 0);
  EXPECT_EQ(form->burnout().ThrottleHistory1()[10], 9);
}

TEST_F(FormTest, AFailedTitleReadKeepsThePreviousMatch) {
  WriteSettings(kSettings);
  Show();
  StartServer("Flying boat A");
  Tick();
  ASSERT_TRUE(form->AircraftMatches());
  // Moves the step to 3 by hand. A matched tick sets it to 0 and an unmatched one would raise it
  // to 4, so the step reveals which path the tick with the failed read took.
  for (int step = 0; step < 3; ++step) form->historyClearing().NextStep();
  ASSERT_EQ(form->historyClearing().ClearStep(), 3);
  // Enough failures in a row to use up the retries of one read. With the error 1460 the link
  // reports the send failure, which does not end the program.
  server.sendFailures = 11;
  server.sendFailureError = 1460;
  Tick();
  EXPECT_TRUE(form->AircraftMatches());
  EXPECT_EQ(form->historyClearing().ClearStep(), 0) << "the tick went on as a matched one";
  EXPECT_EQ(LogLines(), (Lines{"Flying boat A", kSendFailed}));

  server.PokeText(0x3D00, "Another aircraft");
  // This tick raises the step from 0 to 1, and the failed one after it to 2, since the mismatch is
  // kept just as the match was.
  Tick();
  ASSERT_FALSE(form->AircraftMatches());
  server.sendFailures = 11;
  Tick();
  EXPECT_FALSE(form->AircraftMatches());
  EXPECT_EQ(form->historyClearing().ClearStep(), 2) << "the clearing went on";
  EXPECT_EQ(exits, 0);
}

// The third tick in the test shows whether the form lives on: it adds a title line to the log, or
// nothing after the end.
struct LogCase {
  const char* name;
  const char* debugLine;
  std::uint32_t sendError;  // of the failing title read
  Lines log;
  bool ends;
};

class LogTest : public FormTest, public ::testing::WithParamInterface<LogCase> {};

// The first tick succeeds, the second fails with the case's error and the third runs normally if
// the program has not ended. With DEBUG off no log file may be created at all.
TEST_P(LogTest, LogsOnlyWithDebugAndEndsOnlyOnTheTimeOutText) {
  const LogCase& c = GetParam();
  WriteSettings(std::string("[Flying boat A]\r\n") + c.debugLine + "\r\n");
  Show();
  StartServer("Flying boat A");
  Tick();
  server.sendFailures = 11;
  server.sendFailureError = c.sendError;
  Tick();
  // Taken after the failing tick, so the comparison below counts the third tick alone, however
  // many reads the retries made.
  const int titleReadsSoFar = TitleReads();
  Tick();
  EXPECT_EQ(LogLines(), c.log);
  EXPECT_EQ(files.Content(logPath()).has_value(), !c.log.empty());
  EXPECT_EQ(exits, c.ends ? 1 : 0);
  EXPECT_EQ(form->ended(), c.ends);
  EXPECT_EQ(TitleReads(), titleReadsSoFar + (c.ends ? 0 : 1)) << "no tick after the end";
}

// The error 0 leads to the time-out text and 1460 to the send failure. OffTimeOut does not end the
// program: the end hangs on logging the text, and with DEBUG off it is not logged.
INSTANTIATE_TEST_SUITE_P(
    Debug, LogTest,
    ::testing::Values(LogCase{"OffTimeOut", "DEBUG=0", 0, {}, false},
                      LogCase{"OffSendFailed", "DEBUG=0", 1460, {}, false},
                      LogCase{"OnTimeOut", "DEBUG=1", 0, {"Flying boat A", kTimedOut}, true},
                      LogCase{"OnSendFailed",
                              "DEBUG=1",
                              1460,
                              {"Flying boat A", kSendFailed, "Flying boat A"},
                              false}),
    test_support::CaseName());

// The text decides, not the success of the append. WriteLog is called directly here, so its
// ProgramEnded exception reaches the test, whereas in a tick the form deals with it.
TEST_F(FormTest, ALostLogLineStillEndsOnTheTimeOutText) {
  WriteSettings(kSettings);
  Show();
  files.failAppend = true;
  form->WriteLog("Flying boat A");
  EXPECT_EQ(exits, 0);
  EXPECT_THROW(form->WriteLog(kTimedOut), frmMerrowFT::ProgramEnded);
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(files.Content(logPath()).has_value());
}

// No settings are written before Show. DEBUG must be on afterwards although no file asked for it,
// as otherwise the reason would not reach the log.
TEST_F(FormTest, MissingSettingsFileEndsTheProgramBeforeTheFirstTick) {
  Show();
  EXPECT_EQ(LogLines(), Lines{"Cannot read the settings file "
                              "\"C:\\MerrowZevFT\\MerrowZevFT.ini\": The file does not exist."});
  EXPECT_EQ(dialog.errorsShown, LogLines());
  EXPECT_TRUE(form->settings().DEBUG);
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(eventLoop.timerIntervalsMs().empty());
  EXPECT_FALSE(eventLoop.running());
}

TEST_F(FormTest, UnreadableSettingsFileLogsTheReason) {
  files.FailOpen(settingsPath(), "The file is locked by another program.");
  Show();
  EXPECT_EQ(LogLines(), Lines{"Cannot read the settings file "
                              "\"C:\\MerrowZevFT\\MerrowZevFT.ini\": "
                              "The file is locked by another program."});
  EXPECT_EQ(dialog.errorsShown, LogLines());
  EXPECT_EQ(exits, 1);
}

// The file says DEBUG=0, yet the fault is logged, and it says MORSESOUND=1, yet the player gets no
// call: the header is checked before the settings take effect.
TEST_F(FormTest, SettingsWithoutHeaderEndTheProgramAtLoad) {
  WriteSettings("DEBUG=0\r\nMORSESOUND=1\r\n");
  Show();
  EXPECT_EQ(LogLines(), Lines{"The settings file \"C:\\MerrowZevFT\\MerrowZevFT.ini\" has no "
                              "\"[aircraft title/...]\" header line"});
  EXPECT_EQ(dialog.errorsShown, LogLines());
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(mmc.calls.empty());
  EXPECT_TRUE(eventLoop.timerIntervalsMs().empty());
}

TEST_F(FormTest, AnEmptySettingsFileIsNamedSo) {
  WriteSettings("");
  Show();
  EXPECT_EQ(LogLines(), Lines{"The settings file \"C:\\MerrowZevFT\\MerrowZevFT.ini\" has no "
                              "\"[aircraft title/...]\" header line: the file is empty"});
  EXPECT_EQ(exits, 1);
}

// Two ticks separate a note made at load, which appears once, from one that every tick would
// repeat.
struct MarkCase {
  const char* name;
  std::string settings;
  Lines logAfterTwoTicks;
};

class SettingsMarkTest : public FormTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(SettingsMarkTest, ALeadingMarkIsSkippedAndLoggedOnceWithDebugOn) {
  // Unless the mark is skipped, the first line does not begin with a bracket and the header is not
  // recognised, so AircraftMatches checks the skipping even with DEBUG off.
  WriteSettings(GetParam().settings);
  Show();
  StartServer("Flying boat A");
  Tick(2);
  EXPECT_EQ(LogLines(), GetParam().logAfterTwoTicks);
  EXPECT_TRUE(form->AircraftMatches());
  EXPECT_EQ(exits, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsMarkTest,
    ::testing::Values(
        MarkCase{"DebugOn",
                 "\xEF\xBB\xBF[Flying boat A]\r\nDEBUG=1\r\n",
                 {"The settings file \"C:\\MerrowZevFT\\MerrowZevFT.ini\" starts with a UTF-8 "
                  "byte-order mark, which was skipped",
                  "Flying boat A", "Flying boat A"}},
        MarkCase{"DebugOff", "\xEF\xBB\xBF[Flying boat A]\r\nDEBUG=0\r\n", {}},
        MarkCase{"NoMark", "[Flying boat A]\r\nDEBUG=1\r\n", {"Flying boat A", "Flying boat A"}}),
    test_support::CaseName());

// The exception is thrown in the middle of an exchange and has to be caught by the tick itself. It
// must switch DEBUG on before logging, because the settings have it off.
TEST_F(FormTest, AnErrorInATickIsLoggedWithDebugSwitchedOnAndEndsWithoutUnload) {
  WriteSettings("[Flying boat A]\r\nDEBUG=0\r\nMORSESOUND=1\r\n");
  Show();
  StartServer("Flying boat A");
  server.beforeServe = [](link::FakeExchange&) {
    throw std::runtime_error("Subscript out of range");
  };
  Tick();
  EXPECT_TRUE(form->settings().DEBUG);
  EXPECT_EQ(LogLines(), Lines{"Subscript out of range"});
  EXPECT_EQ(exits, 1);
  // With the hook gone, a tick that still ran would add an exchange, so the unchanged number
  // proves that none did.
  server.beforeServe = nullptr;
  const std::size_t exchanges = server.exchanges().size();
  Tick();
  eventLoop.Close();
  EXPECT_EQ(server.exchanges().size(), exchanges) << "no tick after the end";
  EXPECT_EQ(mmc.calls.back(), "StatusUpdateIntervalMs 10") << "no unload after the end";
}

// Fails at the first of the calls made to the player during load, so nothing after it in the load
// is reached.
class FailingSoundPlayer final : public platform::FakeSoundPlayer {
 public:
  void Open() override { throw std::runtime_error("The wave-audio device cannot be opened"); }
};

// Builds its own form, because the fixture's form is tied to the ordinary fake player. The fixture
// is declared first and so outlives the form, which uses its parts and counts exits through it.
TEST(FormErrorRuleTest, AFailingSoundDeviceEndsTheLoad) {
  FormFixture fixture;
  FailingSoundPlayer player;
  fixture.WriteSettings("[A]\r\nMORSESOUND=1\r\n");
  frmMerrowFT form(
      fixture.link, fixture.files, fixture.eventLoop, player, [] { return std::uint32_t{0}; },
      fixture.random, fixture.dialog, [&] { ++fixture.exits; });
  form.Show();
  EXPECT_EQ(fixture.LogLines(), Lines{"The wave-audio device cannot be opened"});
  EXPECT_TRUE(fixture.dialog.errorsShown.empty()) << "only a settings fault is shown in a box";
  EXPECT_EQ(fixture.exits, 1);
  EXPECT_TRUE(fixture.eventLoop.timerIntervalsMs().empty());
}

TEST_F(FormTest, ATimerEventDuringATickIsIgnored) {
  WriteSettings(kSettings);
  Show();
  StartServer("Flying boat A");
  Tick();
  int nested = 0;
  server.beforeServe = [&](link::FakeExchange&) {
    // Calls the timer handler from within a running tick, as an event arriving during an exchange
    // would. The counter limits this to the first exchange; otherwise a nested tick that was let
    // through would call itself without end.
    if (nested++ == 0) form->tmrAll_Timer();
  };
  Tick();
  // One read from each of the two outer ticks and none from the nested call.
  EXPECT_EQ(TitleReads(), 2);
  EXPECT_EQ(LogLines(), (Lines{"Flying boat A", "Flying boat A"}));
  server.beforeServe = nullptr;
  Tick();
  EXPECT_EQ(TitleReads(), 3) << "the guard is released after the tick";
}

}  // namespace
}  // namespace merrow::companion
