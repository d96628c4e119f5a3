/*
 * Sends reports straight through the form's Morse sender, without a flight or a clock, and checks
 * what reaches the sound player, the simulator's message area and the log. SendReport writes the
 * text pieces at once but starts only the first sign; each further sign needs a status event with
 * the player stopped, which the tests raise by hand. The derived fixtures override SetUp to choose
 * other settings or add parameters to the same helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "companion/frm_merrow_ft_report_fixture.h"
#include "companion/morse_sender.h"
#include "platform/sound_player.h"
#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

class MorseTest : public ReportTest {
 protected:
  static constexpr const char* kFolder = "C:\\MerrowZevFT\\";

  void SetUp() override { ShowMatched("MORSETEXT=1\r\nMORSESOUND=1\r\nDEBUG=1\r\n"); }

  void Send(const std::string& report) {
    // Clearing first limits the recorded calls to this report. Start has to come before
    // SendReport, which takes its pieces and signs from the sender.
    mmc.calls.clear();
    form->morseSender().Start(report);
    form->SendReport();
  }
  // Status events with the player stopped, until one starts no sign (at most a bound).
  void PlayToTheEnd() {
    mmc.mode = platform::SoundPlayer::kModeStopped;
    for (int event = 0; event < 100; ++event) {
      const std::size_t calls = mmc.calls.size();
      mmc.RaiseStatusUpdate();
      // A started sign adds player calls; when none is due the count stays the same. The bound
      // turns an endless chain into a failure instead of a hang.
      if (mmc.calls.size() == calls) return;
    }
    ADD_FAILURE() << "the signs do not end";
  }
  // The files played, without the folder, which must be the program's.
  Lines FilesPlayed() const {
    Lines names;
    for (const std::string& call : mmc.calls) {
      if (!call.starts_with("FileName ")) continue;
      const std::string path = call.substr(9);
      EXPECT_TRUE(path.starts_with(kFolder)) << path;
      names.push_back(path.substr(std::string(kFolder).size()));
    }
    return names;
  }
};

TEST_F(MorseTest, AbcSoundsEachSignOnceItsPredecessorHasStopped) {
  // Every yield delivers a status event reporting stopped, as a freshly opened file does.
  eventLoop.onYield = [this] { mmc.RaiseStatusUpdate(); };
  mmc.mode = platform::SoundPlayer::kModeStopped;
  // With the player stopped, the event raised by the yield would start B right away if
  // signOpening_ did not hold it off until after Play.
  Send("ABC #");
  EXPECT_EQ(mmc.calls, (Lines{"Close", "FileName C:\\MerrowZevFT\\A.wav", "Open", "Play"}))
      << "the status event between Open and Play is ignored";
  EXPECT_EQ(eventLoop.yields(), 1);

  // While the sign plays, status events change nothing.
  mmc.mode = platform::SoundPlayer::kModePlaying;
  mmc.RaiseStatusUpdate();
  EXPECT_EQ(mmc.calls.size(), 4u);

  PlayToTheEnd();
  EXPECT_EQ(FilesPlayed(), (Lines{"A.wav", "B.wav", "C.wav", "WordSpace.wav", "EndOfMessage.wav"}));
  // A status event logs the sign due before PlayNextSign takes it and logs the new position. After
  // A the position is 2; the event logs "2 - B", then B is taken and logged as "3 - B". The first
  // sign has no due line, so five signs give nine lines.
  EXPECT_EQ(LogLines(), (Lines{"Play Pos: 2 - A", "Play Pos: 2 - B", "Play Pos: 3 - B",
                               "Play Pos: 3 - C", "Play Pos: 4 - C", "Play Pos: 4 -  ",
                               "Play Pos: 5 -  ", "Play Pos: 5 - #", "Play Pos: 6 - #"}));
  EXPECT_EQ(form->morseSender().PlayPos(), 6);
  EXPECT_EQ(eventLoop.yields(), 5);
  // Each sign makes four calls, Close, FileName, Open and Play, so the third sign starts at call
  // 8.
  for (std::size_t sign = 0; sign < 5; ++sign) {
    EXPECT_EQ(mmc.calls[4 * sign], "Close");
    EXPECT_EQ(mmc.calls[4 * sign + 2], "Open");
    EXPECT_EQ(mmc.calls[4 * sign + 3], "Play");
  }
  EXPECT_EQ(exits, 0);
}

struct ChCase {
  const char* name;
  std::string report;
  Lines files;
  Lines log;
};

class ChTest : public MorseTest, public ::testing::WithParamInterface<ChCase> {};

// CH moves the position by two, from 1 to 3, while the log names only its first character. A C
// sounds alone when no capital H follows, as the first C of CCH does.
TEST_P(ChTest, OnlyUpperCaseChIsOneSign) {
  Send(GetParam().report);
  PlayToTheEnd();
  EXPECT_EQ(FilesPlayed(), GetParam().files);
  // An empty log in a case means that the log is not compared.
  if (!GetParam().log.empty()) {
    EXPECT_EQ(LogLines(), GetParam().log);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ChTest,
    ::testing::Values(
        ChCase{"CH",
               "CH #",
               {"CH.wav", "WordSpace.wav", "EndOfMessage.wav"},
               {"Play Pos: 3 - C", "Play Pos: 3 -  ", "Play Pos: 4 -  ", "Play Pos: 4 - #",
                "Play Pos: 5 - #"}},
        ChCase{"Ch",
               "Ch #",
               {"C.wav", "h.wav", "WordSpace.wav", "EndOfMessage.wav"},
               {"Play Pos: 2 - C", "Play Pos: 2 - h", "Play Pos: 3 - h", "Play Pos: 3 -  ",
                "Play Pos: 4 -  ", "Play Pos: 4 - #", "Play Pos: 5 - #"}},
        ChCase{"cH", "cH #", {"c.wav", "H.wav", "WordSpace.wav", "EndOfMessage.wav"}, {}},
        ChCase{"ch", "ch", {"c.wav", "h.wav"}, {}},
        ChCase{"CLast",
               "AC",
               {"A.wav", "C.wav"},
               {"Play Pos: 2 - A", "Play Pos: 2 - C", "Play Pos: 3 - C"}},
        ChCase{"CBeforeCh",
               "CCH",
               {"C.wav", "CH.wav"},
               {"Play Pos: 2 - C", "Play Pos: 2 - C", "Play Pos: 4 - C"}},
        ChCase{"TwoChs", "CHCH", {"CH.wav", "CH.wav"}, {}}),
    test_support::CaseName());

TEST_F(MorseTest, ANewReportCutsOffTheOneBeingSent) {
  Send("AB #");
  mmc.mode = platform::SoundPlayer::kModeStopped;
  mmc.RaiseStatusUpdate();
  Send("X #");
  // Position 2 means that the count began again at 1 and the X was taken.
  EXPECT_EQ(form->morseSender().PlayPos(), 2);
  EXPECT_EQ(mmc.calls, (Lines{"Close", "FileName C:\\MerrowZevFT\\X.wav", "Open", "Play"}));
  // NextSign returns nothing for an empty report, and PlayNextSign leaves before its Close, so the
  // player gets no call.
  Send("");
  EXPECT_TRUE(mmc.calls.empty()) << "an empty report sounds nothing";
}

struct DisplayCase {
  const char* name;
  std::size_t reportChars;
  // Each piece shows its length less two, but not below zero: 130 characters split into 127 and 3
  // and show 125 and 1.
  std::vector<std::size_t> shownChars;  // of each piece, from the piece's start
};

class DisplayTest : public MorseTest, public ::testing::WithParamInterface<DisplayCase> {
 protected:
  void SetUp() override { ShowMatched("MORSETEXT=1\r\nDEBUG=1\r\n"); }
};

TEST_P(DisplayTest, PiecesOf127CharactersEachWithoutItsLastTwo) {
  std::string report;
  // 127 is not a multiple of 26, so the second piece starts with X, and a piece cut at the wrong
  // place would show different letters.
  for (std::size_t i = 0; i < GetParam().reportChars; ++i) {
    report += static_cast<char>('A' + i % 26);
  }
  Send(report);
  std::vector<std::uint32_t> writes = Offsets(2);
  std::vector<std::uint32_t> expectedWrites;
  for (std::size_t piece = 0; piece < GetParam().shownChars.size(); ++piece) {
    expectedWrites.insert(expectedWrites.end(), {0x3380, 0x32FA});
  }
  EXPECT_EQ(writes, expectedWrites);
  const auto texts = WritesTo(0x3380);
  ASSERT_EQ(texts.size(), GetParam().shownChars.size());
  for (std::size_t piece = 0; piece < texts.size(); ++piece) {
    Bytes expected(128, 0);  // the whole message area, and nothing from 0x3400 on
    const std::string shown = report.substr(127 * piece, GetParam().shownChars[piece]);
    std::copy(shown.begin(), shown.end(), expected.begin());
    EXPECT_EQ(texts[piece], expected) << "piece " << piece;
  }
  for (const Bytes& control : WritesTo(0x32FA)) EXPECT_EQ(control, (Bytes{0xFF, 0xFD}));
  EXPECT_TRUE(mmc.calls.empty()) << "MORSESOUND is off";
  // Without sound no sign is taken, so the position stays at its start.
  EXPECT_EQ(form->morseSender().PlayPos(), 1);
}

INSTANTIATE_TEST_SUITE_P(Reports, DisplayTest,
                         ::testing::Values(DisplayCase{"OneCharacter", 1, {0}},
                                           DisplayCase{"TwoCharacters", 2, {0}},
                                           DisplayCase{"ThreeCharacters", 3, {1}},
                                           DisplayCase{"Exactly127", 127, {125}},
                                           DisplayCase{"Split128", 128, {125, 0}},
                                           DisplayCase{"Split130", 130, {125, 1}},
                                           DisplayCase{"Two127s", 254, {125, 125}},
                                           DisplayCase{"Three", 255, {125, 125, 0}}),
                         test_support::CaseName());

TEST_F(MorseTest, AnsiCharactersAreShownAsTheirBytes) {
  Send("\xC4\xD6\xDC\xDF\x80 #");
  ASSERT_EQ(WritesTo(0x3380).size(), 1u);
  const Bytes text = WritesTo(0x3380)[0];
  // The two characters dropped are the space and the #, so five bytes and then a zero remain.
  EXPECT_EQ(Bytes(text.begin(), text.begin() + 6), (Bytes{0xC4, 0xD6, 0xDC, 0xDF, 0x80, 0}));
}

TEST_F(MorseTest, FailedMessageWritesAreIgnored) {
  server.sendFailures = 11;  // the first write and all its retries
  Send(std::string(128, 'B'));
  // 128 characters make two pieces and so four writes. Only the first is lost: its control write
  // and both writes of the second piece still arrive.
  EXPECT_EQ(Offsets(2), (std::vector<std::uint32_t>{0x32FA, 0x3380, 0x32FA}));
  EXPECT_EQ(LogLines(), Lines{"Play Pos: 2 - B"}) << "nothing else logged";
  EXPECT_EQ(exits, 0);
}

struct SettingCase {
  const char* name;
  const char* settings;
  bool shown;
  bool sounded;
};

class DisplaySettingsTest : public MorseTest, public ::testing::WithParamInterface<SettingCase> {
 protected:
  void SetUp() override { ShowMatched(GetParam().settings); }
};

TEST_P(DisplaySettingsTest, MorseTextShowsAndMorseSoundSoundsEachAlone) {
  Send("QTH #");
  EXPECT_EQ(WritesTo(0x3380).size(), GetParam().shown ? 1u : 0u);
  EXPECT_EQ(FilesPlayed(), GetParam().sounded ? Lines{"Q.wav"} : Lines{});
  // No status event follows, so with sound on only the first sign has been taken: Q, which moves
  // the position from 1 to 2.
  EXPECT_EQ(form->morseSender().PlayPos(), GetParam().sounded ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DisplaySettingsTest,
    ::testing::Values(SettingCase{"TextAlone", "MORSETEXT=1\r\n", true, false},
                      SettingCase{"SoundAlone", "MORSESOUND=1\r\n", false, true},
                      SettingCase{"Both", "MORSETEXT=1\r\nMORSESOUND=1\r\n", true, true},
                      SettingCase{"Neither", "DEBUG=1\r\n", false, false}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::companion
