/*
 * Checks which sound file a character gives and how a MorseSender walks through a report. The
 * file-name tests call SignFileName directly, first with a table of cases and then with all 256
 * byte values. The playing tests start a report and run it through SendAll, which takes turns
 * between NextSign and SignDueLine until no sign is due. The last test reads only MessagePieces,
 * which does not depend on the play position.
 */
#include "companion/morse_sender.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;
using Lines = std::vector<std::string>;

struct SignFileCase {
  // A std::string, because the NUL row needs a length of one: as a plain literal it would turn
  // into the empty text, which stands for a position past the end.
  std::string character;
  const char* fileName;
};

TEST(SignFileNameTest, EveryRowOfTheTable) {
  const SignFileCase cases[] = {
      {"A", "A.wav"},
      {"z", "z.wav"},
      {"7", "7.wav"},
      {"C", "C.wav"},
      {"H", "H.wav"},
      {"\xC4", "\xC4.wav"},
      {"\xDF", "\xDF.wav"},
      {"#", "EndOfMessage.wav"},
      {".", "Period.wav"},
      {"=", "Line.wav"},
      {"-", "Line.wav"},
      {":", "PeriodPeriod.wav"},
      {",", "Comma.wav"},
      {" ", "WordSpace.wav"},
      {"'", "Apostrophe.wav"},
      {"\xB4", "Apostrophe.wav"},
      {"`", "Apostrophe.wav"},
      {"\"", "Apostrophe.wav"},
      {"", "Apostrophe.wav"},
      {"(", "Bracket.wav"},
      {")", "Bracket.wav"},
      {"?", "QuestionMark.wav"},
      {"$", "Roger.wav"},
      {"/", "Slash.wav"},
      // No Morse sign and no place in a file name: the pause of a word space.
      {"\\", "WordSpace.wav"},
      {"*", "WordSpace.wav"},
      {"<", "WordSpace.wav"},
      {">", "WordSpace.wav"},
      {"|", "WordSpace.wav"},
      {std::string(1, '\0'), "WordSpace.wav"},
      {"\t", "WordSpace.wav"},
      {"\x7F", "WordSpace.wav"},
      {"\x81", "WordSpace.wav"},
      {"\x9D", "WordSpace.wav"},
      // Characters without a sound file of their own still name a file in the folder.
      {"!", "!.wav"},
      {"\x80", "\x80.wav"},
  };
  for (const SignFileCase& c : cases) {
    // Both arms of the conditional become int, so a failure prints the byte's number, or -1 for
    // the empty text.
    EXPECT_EQ(SignFileName(c.character), c.fileName)
        << "byte " << (c.character.empty() ? -1 : static_cast<unsigned char>(c.character[0]));
  }
}

TEST(SignFileNameTest, NoCharacterNamesAFileOutsideTheFolder) {
  // The counter is an int because an unsigned char would wrap to 0 before reaching 256 and the
  // loop would not end.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string name = SignFileName(std::string(1, static_cast<char>(byte)));
    ASSERT_TRUE(name.ends_with(".wav")) << byte;
    const std::string stem = name.substr(0, name.size() - 4);
    EXPECT_FALSE(stem.empty()) << byte;
    EXPECT_NE(stem, ".") << byte;
    for (const char c : name) {
      const auto b = static_cast<unsigned char>(c);
      EXPECT_TRUE(b >= 0x20 && b != 0x7F && std::string("\\/:*?\"<>|").find(c) == std::string::npos)
          << "byte " << byte << " gives " << name;
    }
  }
}

// The signs of the whole report: each file, and each line logged when it starts.
struct Sent {
  Lines files;
  Lines log;
};
// Needs a started report; an empty one gives no files and no lines. Each sign after the first adds
// two lines, the due line and its own, so 5 signs log 9 lines.
Sent SendAll(MorseSender& sender) {
  Sent sent;
  for (std::optional<MorseSender::Sign> sign = sender.NextSign(); sign;) {
    sent.files.push_back(sign->fileName);
    sent.log.push_back(sign->logLine);
    const std::optional<std::string> due = sender.SignDueLine();
    // This ends the loop for a report that is not empty: past its end NextSign still returns a
    // sign, the one for the empty text.
    if (!due) break;
    sent.log.push_back(*due);
    sign = sender.NextSign();
  }
  return sent;
}

TEST(MorseSenderTest, SendsEachSignOnceWithThePositionOfTheNext) {
  MorseSender sender;
  EXPECT_EQ(sender.PlayPos(), 0);
  EXPECT_EQ(sender.NextSign(), std::nullopt) << "no report yet";
  sender.Start("ABC #");
  EXPECT_EQ(sender.PlayPos(), 1);
  const Sent sent = SendAll(sender);
  EXPECT_EQ(sent.files, (Lines{"A.wav", "B.wav", "C.wav", "WordSpace.wav", "EndOfMessage.wav"}));
  // NextSign logs the position after its sign, SignDueLine the position of the coming one, so 2
  // appears first with A and then with B.
  EXPECT_EQ(sent.log, (Lines{"Play Pos: 2 - A", "Play Pos: 2 - B", "Play Pos: 3 - B",
                             "Play Pos: 3 - C", "Play Pos: 4 - C", "Play Pos: 4 -  ",
                             "Play Pos: 5 -  ", "Play Pos: 5 - #", "Play Pos: 6 - #"}));
  EXPECT_EQ(sender.PlayPos(), 6);
  EXPECT_EQ(sender.SignDueLine(), std::nullopt);
}

struct ChCase {
  const char* name;
  const char* report;
  Lines files;
};

class MorseChTest : public ::testing::TestWithParam<ChCase> {};

TEST_P(MorseChTest, OnlyUpperCaseChIsOneSign) {
  MorseSender sender;
  sender.Start(GetParam().report);
  EXPECT_EQ(SendAll(sender).files, GetParam().files);
}

// In "AC" the look past the end finds the empty text, so C sounds alone; in "CCH" the first C sees
// another C, and the second pairs with H.
INSTANTIATE_TEST_SUITE_P(Pairs, MorseChTest,
                         ::testing::Values(ChCase{"CH", "CH", {"CH.wav"}},
                                           ChCase{"Ch", "Ch", {"C.wav", "h.wav"}},
                                           ChCase{"CLast", "AC", {"A.wav", "C.wav"}},
                                           ChCase{"CBeforeCh", "CCH", {"C.wav", "CH.wav"}}),
                         test_support::CaseName());

TEST(MorseSenderTest, MessagePiecesOf127WithoutTheirLastTwoCharacters) {
  MorseSender sender;
  sender.Start("");
  EXPECT_EQ(sender.MessagePieces(), Lines{});
  std::string report;
  for (int i = 0; i < 130; ++i) report += static_cast<char>('A' + i % 26);
  sender.Start(report);
  // 130 characters split into 127 and 3; less two each, that leaves 125 characters and the single
  // one at index 127.
  EXPECT_EQ(sender.MessagePieces(), (Lines{report.substr(0, 125), report.substr(127, 1)}));
  sender.Start("AB");
  // A piece of two characters or fewer has nothing left to show but still counts as a piece,
  // unlike the empty report above.
  EXPECT_EQ(sender.MessagePieces(), Lines{""});
}

}  // namespace
}  // namespace merrow::companion
