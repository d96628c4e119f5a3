/*
 * Checks modINI, the settings reader, by giving it file contents and comparing the switches,
 * titles, notices and problem texts that come out. In the tests on made-up content a
 * platform::FakeFiles holds the bytes at kPath, a modINI is built on it, and ReadSettings must run
 * before anything else is asked of the reader. A file that cannot be used ends in an exception; a
 * usable file with mistakes is read and leaves notices; a file without a header is read and leaves
 * AircraftTitles unset. The texts are compared word for word in English and German, so a change of
 * wording in the program has to be made here as well. The sample settings are read through the
 * real file system instead.
 */
#include "companion/mod_ini.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "companion/pilot_texts.h"
#include "platform/fake/fake_files.h"
#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;
constexpr const char* kPath = "C:\\MerrowZevFT\\MerrowZevFT.ini";
constexpr auto kEnglish = platform::UiLanguage::kEnglish;
constexpr auto kGerman = platform::UiLanguage::kGerman;

// Keeps the order in which the reader returns its notices, so the comparisons below also fix that
// order.
std::vector<std::string> NoticesOf(const modINI& ini, platform::UiLanguage language = kEnglish) {
  std::vector<std::string> texts;
  for (const SettingsNotice& notice : ini.Notices())
    texts.push_back(SettingsNoticeText(notice, language));
  return texts;
}

// ENGINEBURNOUT, ENGINEEFFECT, GLUEEFFECT, MORSETEXT, MORSESOUND, DEBUG, RECONNECT; cases
// that leave out the last ones expect them off.
using Switches = std::array<bool, 7>;
using Titles = std::optional<std::vector<std::string>>;

// The order must be that of Switches above, since the arrays are compared by position: a swap here
// would let one switch pass for another.
Switches SwitchesOf(const modINI& ini) {
  return {ini.ENGINEBURNOUT, ini.ENGINEEFFECT, ini.GLUEEFFECT, ini.MORSETEXT,
          ini.MORSESOUND,    ini.DEBUG,        ini.RECONNECT};
}

// Unset titles mean that no header line was found, while an empty list means that the header "[]"
// was found; the comparison keeps the two apart.
struct SettingsCase {
  const char* name;
  std::string content;
  Switches switches;
  Titles titles;
};

// Six values fill an array of seven: the missing last one, RECONNECT, becomes false.
// kReconnectOnly has to write out all seven to reach it.
constexpr Switches kAllOff = {false, false, false, false, false, false};
constexpr Switches kDebugOnly = {false, false, false, false, false, true};
constexpr Switches kMorseSoundOnly = {false, false, false, false, true, false};
constexpr Switches kReconnectOnly = {false, false, false, false, false, false, true};

// Two lines are there for their spelling: "engineeffect" in small letters still counts, while
// "DEBUG = 1" has spaces around the equals sign and so must leave DEBUG off.
std::string ExampleWith(const std::string& lineEnd) {
  return "[Flying boat A/Flying boat A floats]" + lineEnd + "MORSETEXT=1" + lineEnd +
         "MORSESOUND=1" + lineEnd + "engineeffect=1" + lineEnd + "GLUEEFFECT=0" + lineEnd +
         "DEBUG = 1" + lineEnd;
}
// What ExampleWith must give: ENGINEEFFECT, MORSETEXT and MORSESOUND on, GLUEEFFECT off by its 0,
// and DEBUG off because of the spaces in its line.
const Switches kExampleSwitches = {false, true, false, true, true, false};
const Titles kExampleTitles = std::vector<std::string>{"Flying boat A", "Flying boat A floats"};

class ReadSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ReadSettingsTest, ReadsTheSwitchesAndTitles) {
  const SettingsCase& c = GetParam();
  platform::FakeFiles files;
  files.SetFile(kPath, c.content);
  modINI ini(files, kPath);
  ini.ReadSettings();
  EXPECT_EQ(SwitchesOf(ini), c.switches);
  EXPECT_EQ(ini.AircraftTitles, c.titles);
  // The reader must have closed the file by the time ReadSettings returns, not only when the
  // reader itself is destroyed.
  EXPECT_EQ(files.openFiles(), 0);
}

// A key ends at the first equals sign and the value is the whole rest, so "DEBUG=1=1" has the
// value "1=1" and "X=DEBUG=1" has the key X; neither switches DEBUG on. Slashes separate titles
// and empty pieces stay, so "[/]" gives two empty titles, but "[]" gives none. Only spaces are
// trimmed from a line's ends, so a tab before "[A]" keeps it from being a header. The literal of
// MarkBeforeAKeyIsSkipped is cut after the mark because the D of DEBUG would otherwise be read as
// part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadSettingsTest,
    ::testing::Values(
        SettingsCase{"ExampleCrLf", ExampleWith("\r\n"), kExampleSwitches, kExampleTitles},
        SettingsCase{"ExampleWithoutLastLineEnd",
                     ExampleWith("\r\n") + "MORSETEXT=0",
                     {false, true, false, false, true, false},
                     kExampleTitles},
        SettingsCase{"EmptyFile", "", kAllOff, std::nullopt},
        SettingsCase{"NoHeader", "DEBUG=1\r\n; [comment\r\n", kDebugOnly, std::nullopt},
        SettingsCase{"EmptyHeaderGivesEmptyList", "[]\r\n", kAllOff, std::vector<std::string>{}},
        SettingsCase{"EmptyPiecesKept", "[A//B]", kAllOff, std::vector<std::string>{"A", "", "B"}},
        SettingsCase{"SlashAlone", "[/]", kAllOff, std::vector<std::string>{"", ""}},
        SettingsCase{"InnerSpacesKept", "[ A ]", kAllOff, std::vector<std::string>{" A "}},
        SettingsCase{"OuterSpacesRemoved", "   [A]  ", kAllOff, std::vector<std::string>{"A"}},
        SettingsCase{"TextAfterHeaderIsNoHeader", "[A] x\r\n", kAllOff, std::nullopt},
        SettingsCase{"TabIsNotTrimmed", "\t[A]\r\n\tDEBUG=1\r\n", kAllOff, std::nullopt},
        SettingsCase{"HeaderKeepsCase", "[Flying BOAT a]", kAllOff,
                     std::vector<std::string>{"Flying BOAT a"}},
        SettingsCase{"SecondHeaderReplacesFirst", "[A/B]\r\nDEBUG=1\r\n[C]\r\n", kDebugOnly,
                     std::vector<std::string>{"C"}},
        SettingsCase{"KeysCountBeforeTheHeader", "DEBUG=1\r\n[A]", kDebugOnly,
                     std::vector<std::string>{"A"}},
        SettingsCase{"KeyInAnyCase", "MorseSound=1", kMorseSoundOnly, std::nullopt},
        SettingsCase{"SpacesAroundTheLineGo", "  MORSESOUND=1   ", kMorseSoundOnly, std::nullopt},
        SettingsCase{"SpaceBeforeEqualsMakesAnotherKey", "MORSESOUND =1", kAllOff, std::nullopt},
        SettingsCase{"LaterLineWins", "DEBUG=1\r\nDEBUG=0\r\n", kAllOff, std::nullopt},
        SettingsCase{"LaterLineSwitchesOn", "DEBUG=0\nDEBUG=1\n", kDebugOnly, std::nullopt},
        SettingsCase{"OnlyTheValue1SwitchesOn",
                     "DEBUG=yes\r\nMORSETEXT=true\r\nMORSESOUND=01\r\nGLUEEFFECT= 1\r\n"
                     "ENGINEEFFECT=\r\nENGINEBURNOUT=1 x\r\n",
                     kAllOff, std::nullopt},
        SettingsCase{"ValueAfterTheFirstEquals", "DEBUG=1=1\r\nX=DEBUG=1\r\n", kAllOff,
                     std::nullopt},
        SettingsCase{"AllSixKeys",
                     "ENGINEBURNOUT=1\nENGINEEFFECT=1\nGLUEEFFECT=1\nMORSETEXT=1\nMORSESOUND=1\n"
                     "DEBUG=1\nOTHER=1\n",
                     {true, true, true, true, true, true},
                     std::nullopt},
        SettingsCase{"ReconnectAlone", "[A]\r\nRECONNECT=1\r\n", kReconnectOnly,
                     std::vector<std::string>{"A"}},
        SettingsCase{"ReconnectInAnyCaseAndTrimmed", "  Reconnect=1 ", kReconnectOnly,
                     std::nullopt},
        SettingsCase{"ReconnectOnlyWithTheValue1",
                     "RECONNECT=01\r\nRECONNECT =1\r\nRECONNECT=yes\r\n", kAllOff, std::nullopt},
        SettingsCase{"ReconnectLaterLineWins", "RECONNECT=1\nRECONNECT=0\n", kAllOff, std::nullopt},
        SettingsCase{"AllSevenKeys",
                     "ENGINEBURNOUT=1\nENGINEEFFECT=1\nGLUEEFFECT=1\nMORSETEXT=1\nMORSESOUND=1\n"
                     "DEBUG=1\nRECONNECT=1\n",
                     {true, true, true, true, true, true, true},
                     std::nullopt},
        SettingsCase{"MarkBeforeTheHeaderIsSkipped", "\xEF\xBB\xBF[A/B]\r\nDEBUG=1\r\n", kDebugOnly,
                     std::vector<std::string>{"A", "B"}},
        SettingsCase{"MarkBeforeAKeyIsSkipped",
                     "\xEF\xBB\xBF"
                     "DEBUG=1\r\n[A]\r\n",
                     kDebugOnly, std::vector<std::string>{"A"}},
        SettingsCase{"MarkInsideALineStays", "[M\xEF\xBB\xBFller]\r\nDEBUG=1\xEF\xBB\xBF\r\n",
                     kAllOff, std::vector<std::string>{"M\xEF\xBB\xBFller"}},
        SettingsCase{"MarkStartingALaterLineStays", "DEBUG=1\r\n\xEF\xBB\xBF[A]\r\n", kDebugOnly,
                     std::nullopt},
        SettingsCase{"TitlesStayWindows1252", "\xEF\xBB\xBF[Flugboot M\xFCller]\r\n", kAllOff,
                     std::vector<std::string>{"Flugboot M\xFCller"}}),
    test_support::CaseName());

// Only the complete three-byte mark at the very start of the file counts. The first two of its
// bytes alone, or the whole mark on a later line, are ordinary text.
TEST(ReadSettingsTest, TellsWhetherAByteOrderMarkWasSkipped) {
  platform::FakeFiles files;
  // Only the first pair spells out its type: the list takes its element type from it, and the
  // other braces are converted to that.
  for (const auto& [content, skipped] : {std::pair<std::string, bool>{"\xEF\xBB\xBF[A]", true},
                                         {"[A]\r\n\xEF\xBB\xBF", false},
                                         {"\xEF\xBB[A]", false},
                                         {"\xEF\xBB\xBF", true}}) {
    files.SetFile(kPath, content);
    modINI ini(files, kPath);
    ini.ReadSettings();
    EXPECT_EQ(ini.SkippedByteOrderMark(), skipped) << content;
  }
}

// The finding is the part of the message that differs from case to case; the test puts the common
// beginning before it.
struct NoHeaderCase {
  const char* name;
  std::string content;
  std::string finding;  // after the common text; "" when there is none to add
};

class NoHeaderDescriptionTest : public ::testing::TestWithParam<NoHeaderCase> {};

TEST_P(NoHeaderDescriptionTest, NamesWhatTheFileHeldInsteadWhenThatHelps) {
  platform::FakeFiles files;
  files.SetFile(kPath, GetParam().content);
  modINI ini(files, kPath);
  ini.ReadSettings();
  // Stops the test if a header was found after all, because the text below describes a file
  // without one.
  ASSERT_FALSE(ini.AircraftTitles);
  EXPECT_EQ(SettingsProblemText(ini.NoHeaderProblem(), kEnglish),
            "The settings file \"C:\\MerrowZevFT\\MerrowZevFT.ini\" has no "
            "\"[aircraft title/...]\" header line" +
                GetParam().finding);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoHeaderDescriptionTest,
    ::testing::Values(
        NoHeaderCase{"Empty", "", ": the file is empty"},
        NoHeaderCase{"MarkAlone", "\xEF\xBB\xBF", ": the file is empty"},
        NoHeaderCase{"BlankLines", "\r\n   \r\n\t\r\n", ": the file holds only blank lines"},
        NoHeaderCase{"TextAfterTheBracket", "DEBUG=1\r\n  [A] x  \r\n[B\r\n",
                     ": line 2 \"[A] x\" looks like one but does not end with \"]\""},
        NoHeaderCase{"TabBefore", "\t[A]\r\n",
                     ": line 1 \"\t[A]\" looks like one but does not "
                     "begin with \"[\""},
        NoHeaderCase{"TabAfter", "[A]\t\r\n",
                     ": line 1 \"[A]\t\" looks like one but does not "
                     "end with \"]\""},
        NoHeaderCase{"CommentedOut", "; [Flying boat A]\r\nDEBUG=1\r\n",
                     ": line 1 \"; [Flying boat A]\" looks like one but does not begin with \"[\""},
        NoHeaderCase{"KeysOnly", "DEBUG=1\r\n; a comment\r\n", ""}),
    test_support::CaseName());

// The same reader is used for both failures, so a failed ReadSettings must leave it fit to be
// called again.
TEST(ReadSettingsFailureTest, MissingOrUnreadableFileNamesTheFileAndTheReason) {
  platform::FakeFiles files;
  modINI ini(files, kPath);
  try {
    ini.ReadSettings();
    FAIL() << "read a missing file";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "Cannot read the settings file \"C:\\MerrowZevFT\\MerrowZevFT.ini\": "
                 "The file does not exist.");
  }
  files.SetFile(kPath, "DEBUG=1\r\n[A]\r\n");
  // "DEBUG=1\r\n" is 9 bytes long, so the failure is set to come after one whole good line; an
  // error in the middle of the file must be reported just like one at its start.
  files.FailReadAfter(kPath, 9, "The disk is gone.");
  try {
    ini.ReadSettings();
    FAIL() << "read an unreadable file";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "Cannot read the settings file \"C:\\MerrowZevFT\\MerrowZevFT.ini\": "
                 "The disk is gone.");
  }
  // Covers the way out by exception: the file must be closed then too.
  EXPECT_EQ(files.openFiles(), 0);
}

TEST(ReadSettingsFailureTest, ALineLongerThanTheLimitIsNamedByItsNumber) {
  platform::FakeFiles files;
  files.SetFile(kPath, "[A]\r\n" + std::string(platform::TextFile::kMostLineBytes + 1, 'x'));
  modINI ini(files, kPath);
  try {
    ini.ReadSettings();
    FAIL() << "read a line longer than the limit";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "Cannot read the settings file \"C:\\MerrowZevFT\\MerrowZevFT.ini\": "
                 "Line 2 is longer than 65536 bytes.");
  }
  EXPECT_EQ(files.openFiles(), 0);
}

// The sample installed beside the program reads as its comments say, and no comment could
// ever be taken for a header or a key.
TEST(SampleSettingsTest, ReadsAsIntended) {
  // The real file system is used here, because the file under test is the sample itself and not
  // content made up by the test.
  const std::unique_ptr<platform::Files> files = platform::MakeSystemFiles();
  modINI ini(*files, MERROW_SAMPLE_SETTINGS);
  ini.ReadSettings();
  // The sixth value is DEBUG, which the sample leaves off; RECONNECT is not written out and is
  // therefore expected off as well.
  EXPECT_EQ(SwitchesOf(ini), (Switches{true, true, true, true, true, false}));
  EXPECT_EQ(ini.AircraftTitles, (std::vector<std::string>{"Merrow Zev flying boat"}));

  const std::set<std::string> keys = {"ENGINEBURNOUT", "ENGINEEFFECT", "GLUEEFFECT", "MORSETEXT",
                                      "MORSESOUND",    "DEBUG",        "RECONNECT"};
  // A multiset keeps repeated keys, so the comparison at the end fails for a key that is set
  // twice; a plain set would hide that.
  std::multiset<std::string> keysSet;
  int headers = 0;
  // A second pass over the raw lines, without modINI, since the reader's results do not show how
  // the comments are written or whether a key is set twice.
  platform::TextFile file = files->OpenForReading(MERROW_SAMPLE_SETTINGS);
  while (!file.AtEnd()) {
    const std::string line = file.ReadLine();
    if (!line.empty() && line.front() == ';') {
      EXPECT_EQ(line.find('='), std::string::npos) << line;
      EXPECT_NE(line.back(), ']') << line;
    } else if (!line.empty() && line.front() == '[') {
      ++headers;
    } else {
      // Whatever is neither a comment nor a header must be a key line. An empty line comes here
      // too and fails for want of an equals sign, so the sample may hold no blank lines.
      const std::size_t equals = line.find('=');
      ASSERT_NE(equals, std::string::npos) << line;
      // This comparison is stricter than the reader: the key must be in capitals and without
      // spaces, although the reader would accept small letters.
      EXPECT_TRUE(keys.contains(line.substr(0, equals))) << line;
      keysSet.insert(line.substr(0, equals));
    }
  }
  EXPECT_EQ(headers, 1);
  // Each of the seven keys must stand in the sample exactly once, so a new key has to be added
  // both to the sample and to the set above.
  EXPECT_EQ(keysSet, std::multiset<std::string>(keys.begin(), keys.end()));
}

}  // namespace
}  // namespace merrow::companion

namespace merrow::companion {
namespace {

// Puts a zero byte after each character, so "[A" becomes 5B 00 41 00. This is right for ASCII
// only, where the high byte is zero. The braces matter: with parentheses, std::string(c, '\0')
// would mean c copies of the zero byte.
std::string Utf16Le(const std::string& ascii) {
  std::string bytes;
  for (const char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

struct Utf16Case {
  const char* name;
  std::string content;
};

class Utf16SettingsTest : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16SettingsTest, IsNamedAsTheFault) {
  platform::FakeFiles files;
  files.SetFile(kPath, GetParam().content);
  modINI ini(files, kPath);
  try {
    ini.ReadSettings();
    FAIL() << "a UTF-16 file was read";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "The settings file \"C:\\MerrowZevFT\\MerrowZevFT.ini\" is saved as Unicode: "
                 "save it as ANSI (open it in Notepad, choose File > Save As, set Encoding to ANSI "
                 "and save it).");
  }
  // A refused file must not leave titles behind.
  EXPECT_FALSE(ini.AircraftTitles);
}

// The big-endian contents are made from the little-endian ones by a zero byte in front, which
// shifts each zero ahead of its character. For "[A]\r\n" that gives 11 bytes, and substr keeps 10
// to drop the zero left over at the end. The case without a mark keeps that extra byte, so its 29
// bytes are an odd count and must be recognised all the same.
INSTANTIATE_TEST_SUITE_P(
    Encodings, Utf16SettingsTest,
    ::testing::Values(Utf16Case{"LittleEndianWithMark", "\xFF\xFE" + Utf16Le("[A]\r\nDEBUG=1\r\n")},
                      Utf16Case{"LittleEndianWithoutMark", Utf16Le("[A]\r\nDEBUG=1\r\n")},
                      Utf16Case{"BigEndianWithMark",
                                "\xFE\xFF" + ('\0' + Utf16Le("[A]\r\n")).substr(0, 10)},
                      Utf16Case{"BigEndianWithoutMark", '\0' + Utf16Le("[A]\r\nDEBUG=1\r\n")}),
    test_support::CaseName());

// The byte 0x1A does not make the reader refuse the file, as 0x02 does in RefusedSettingsTest, so
// it can reach the quoted line and has to be escaped there. The literal is cut before the B, which
// would otherwise belong to the hex escape.
TEST(NoHeaderDescriptionTest, AControlByteInTheQuotedLineIsShownEscaped) {
  platform::FakeFiles files;
  files.SetFile(kPath,
                "[A\x1A"
                "B\r\n");
  modINI ini(files, kPath);
  ini.ReadSettings();
  EXPECT_EQ(SettingsProblemText(ini.NoHeaderProblem(), kEnglish),
            "The settings file \"C:\\MerrowZevFT\\MerrowZevFT.ini\" has no \"[aircraft "
            "title/...]\" header line: line 1 \"[A\\x1AB\" looks like one but does not end with "
            "\"]\"");
}

// The lines are placed after a good header "[A]", and the warnings are listed in the order in
// which they are expected.
struct WarningCase {
  const char* name;
  std::string lines;
  std::vector<std::string> warnings;
};

class SettingsWarningTest : public ::testing::TestWithParam<WarningCase> {};

TEST_P(SettingsWarningTest, NamesEachMistakeOnceAndReadsTheRestAsBefore) {
  platform::FakeFiles files;
  files.SetFile(kPath, "[A]\r\n" + GetParam().lines);
  modINI ini(files, kPath);
  ini.ReadSettings();
  EXPECT_EQ(NoticesOf(ini), GetParam().warnings);
  EXPECT_FALSE(ini.DEBUG) << "a mistaken line switches nothing on";
}

// A notice is given once for the same text: DEBGU stands on two lines with different values but is
// named once, while three different bad values of DEBUG give three notices. An unknown key is
// quoted as written, but a known one in capitals, so "debug=yes" is reported as DEBUG=yes. "DEBUG=
// 1" is reported for its space, not for its value. A line without an equals sign, such as "plain
// text", gives no notice.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, SettingsWarningTest,
    ::testing::Values(
        WarningCase{"GoodLinesAndComments",
                    "DEBUG=0\r\nmorsetext=1\r\n; DEBGU=1 in a comment\r\nplain text\r\n",
                    {}},
        WarningCase{"UnknownKeysAsWritten",
                    "DEBGU=1\r\nMorsText=1\r\nDEBGU=0\r\n",
                    {"settings: unknown key DEBGU", "settings: unknown key MorsText"}},
        WarningCase{"ValuesOtherThan0Or1",
                    "debug=yes\r\nDEBUG=2\r\nDEBUG=\r\n",
                    {"settings: DEBUG=yes is not 0 or 1", "settings: DEBUG=2 is not 0 or 1",
                     "settings: DEBUG= is not 0 or 1"}},
        WarningCase{"SpaceAroundTheEqualsSign",
                    "DEBUG =1\r\nDEBUG= 1\r\nDEBUG\t=\t1\r\n",
                    {"settings: remove the spaces around = in DEBUG =1",
                     "settings: remove the spaces around = in DEBUG= 1",
                     "settings: remove the spaces around = in DEBUG\t=\t1"}},
        WarningCase{"NoKeyBeforeTheEqualsSign",
                    "=1\r\n=yes\r\n",
                    {"settings: no key before = in =1", "settings: no key before = in =yes"}}),
    test_support::CaseName());

// Bytes that could be anything: the same every run, with zero bytes among them but not in
// UTF-16's pattern.
std::string RandomBytes(std::size_t count) {
  std::string bytes;
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    // Unsigned arithmetic wraps at 32 bits by definition, so the bytes are the same on every
    // platform. The first step gives 3554416254, whose top byte is 211 (0xD3).
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>(state >> 24);
  }
  return bytes;
}

struct RefusedCase {
  const char* name;
  std::string content;
  std::string english;  // after "The settings file "C:\MerrowZevFT\MerrowZevFT.ini" "
};

class RefusedSettingsTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSettingsTest, NamesWhatTheFileIs) {
  platform::FakeFiles files;
  files.SetFile(kPath, GetParam().content);
  modINI ini(files, kPath);
  try {
    ini.ReadSettings();
    FAIL() << "the file was read";
  } catch (const SettingsError& error) {
    // The right side is a std::string, so the characters are compared and not two pointers.
    EXPECT_EQ(error.what(),
              "The settings file \"C:\\MerrowZevFT\\MerrowZevFT.ini\" " + GetParam().english);
  }
  EXPECT_EQ(files.openFiles(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedSettingsTest,
    ::testing::Values(
        RefusedCase{"RandomBytes", "[A]\r\n" + RandomBytes(4096),
                    "is unreadable: line 3 holds the byte 0x02, which no text holds. Write the "
                    "file anew in Notepad."},
        RefusedCase{"AControlByteInAKeyLine", "[A]\r\nDEBUG=1\x02\r\n",
                    "is unreadable: line 2 holds the byte 0x02, which no text holds. Write the "
                    "file anew in Notepad."},
        RefusedCase{"LargerThanTheLimit", "[A]\r\n" + std::string(modINI::kMostFileBytes, '\n'),
                    "is larger than 1048576 bytes, far more than settings take: it is not a "
                    "settings file. Write it anew in Notepad."}),
    test_support::CaseName());

// The limit itself is still allowed: the two lines take 14 bytes, and 1048562 line feeds fill the
// file up to exactly 1048576.
TEST(RefusedSettingsTest, AFileOfTheLimitIsRead) {
  platform::FakeFiles files;
  std::string content = "[A]\r\nDEBUG=1\r\n";
  content += std::string(modINI::kMostFileBytes - content.size(), '\n');
  files.SetFile(kPath, content);
  modINI ini(files, kPath);
  ini.ReadSettings();
  EXPECT_TRUE(ini.DEBUG);
}

// The title is asked for in Windows-1252 and in capitals, where \xDC is the capital umlaut, and
// must still be matched with the small one in the file, so case is ignored beyond ASCII too. The
// answer comes back in the file's own UTF-8 bytes. Cessna is found without any conversion and so
// gives nothing. Literals are cut where a letter such as b would be taken into the hex escape
// before it.
TEST(Utf8SettingsTest, AFileWithUtf8BeyondAsciiIsNamedAndItsTitlesFoundAsTheyWereMeant) {
  platform::FakeFiles files;
  // "Merrow Zev Flugboot (Überführung)" saved as UTF-8 by an editor, with and without the mark.
  for (const std::string mark : {"\xEF\xBB\xBF", ""}) {
    files.SetFile(kPath, mark +
                             "[Cessna/Merrow Zev Flugboot (\xC3\x9C"
                             "berf\xC3\xBC"
                             "hrung)]\r\n"
                             "DEBGU=1\r\n");
    modINI ini(files, kPath);
    ini.ReadSettings();
    // The notice about the encoding comes before those about single lines, and it is the same with
    // and without the mark.
    EXPECT_EQ(NoticesOf(ini),
              (std::vector<std::string>{
                  "settings: MerrowZevFT.ini is saved as UTF-8, so MerrowZevFT reads its umlauts "
                  "and other special characters wrongly: save it as ANSI (open it in Notepad, "
                  "choose File > Save As, set Encoding to ANSI and save it)",
                  "settings: unknown key DEBGU"}));
    EXPECT_EQ(ini.TitleMatchingOnlyAsUtf8("MERROW ZEV FLUGBOOT (\xDC"
                                          "BERF\xDC"
                                          "HRUNG)"),
              "Merrow Zev Flugboot (\xC3\x9C"
              "berf\xC3\xBC"
              "hrung)");
    EXPECT_EQ(ini.TitleMatchingOnlyAsUtf8("Cessna"), std::nullopt) << "matches as it stands";
  }
}

// A mark alone is no fault as long as the rest is ASCII, which reads the same in both encodings.
// In the second content \xDC would begin a two-byte UTF-8 character, but the b after it cannot
// continue one, so the text is not valid UTF-8 and is taken as Windows-1252. The title then
// matches as it stands, and there is nothing to find as UTF-8.
TEST(Utf8SettingsTest, AsciiBehindAMarkAndWindows1252UmlautsAreNoUtf8Fault) {
  platform::FakeFiles files;
  for (const std::string content : {"\xEF\xBB\xBF[Merrow Zev]\r\nDEBUG=1\r\n",
                                    "[Merrow Zev Flugboot (\xDC"
                                    "berf\xFC"
                                    "hrung)]\r\n"}) {
    files.SetFile(kPath, content);
    modINI ini(files, kPath);
    ini.ReadSettings();
    EXPECT_TRUE(ini.Notices().empty()) << content;
    EXPECT_EQ(ini.TitleMatchingOnlyAsUtf8("Merrow Zev Flugboot (\xDC"
                                          "berf\xFC"
                                          "hrung)"),
              std::nullopt);
  }
}

TEST(SettingsNoticeTest, ManyMistakesAreCountedPastTheLimit) {
  platform::FakeFiles files;
  std::string content = "[A]\r\n";
  // Each key gets its own number because a repeated unknown key is reported only once. Three more
  // than the limit are made, so the list is full and MoreNotices must count exactly 3.
  for (std::size_t key = 0; key < modINI::kMostNotices + 3; ++key) {
    content += "KEY" + std::to_string(key) + "=1\r\n";
  }
  files.SetFile(kPath, content);
  modINI ini(files, kPath);
  ini.ReadSettings();
  EXPECT_EQ(ini.Notices().size(), modINI::kMostNotices);
  EXPECT_EQ(ini.MoreNotices(), 3u);
  EXPECT_EQ(MoreSettingsNoticesText(ini.MoreNotices(), kGerman),
            "Einstellungen: 3 weitere Zeilen mit Fehlern");
}

// The German texts, as the window and the message box show them on a German Windows.
TEST(GermanSettingsTextsTest, SayWhatTheEnglishOnesSay) {
  platform::FakeFiles files;
  files.SetFile(kPath, "[A]\r\nDEBGU=1\r\nDEBUG = 1\r\nMORSETEXT=ja\r\n=1\r\n");
  modINI ini(files, kPath);
  ini.ReadSettings();
  // The notices follow the order of the lines in the file, whatever kind of mistake each one is.
  // \xFC is the small u umlaut in Windows-1252, the encoding of these texts.
  EXPECT_EQ(NoticesOf(ini, kGerman),
            (std::vector<std::string>{
                "Einstellungen: unbekannter Schl\xFCssel DEBGU",
                "Einstellungen: Entfernen Sie die Leerzeichen um das = in DEBUG = 1",
                "Einstellungen: MORSETEXT=ja ist weder 0 noch 1",
                "Einstellungen: kein Schl\xFCssel vor dem = in =1"}));

  // A new reader is used for the changed content. The bytes \x84 and \x93 in the expected text are
  // the German opening and closing quotation marks in Windows-1252.
  files.SetFile(kPath, "\r\n\r\n");
  modINI blank(files, kPath);
  blank.ReadSettings();
  EXPECT_EQ(SettingsProblemText(blank.NoHeaderProblem(), kGerman),
            "Die Einstellungsdatei \x84"
            "C:\\MerrowZevFT\\MerrowZevFT.ini\x93 hat keine Kopfzeile "
            "\x84[Flugzeugtitel/...]\x93: Die Datei enth\xE4lt nur Leerzeilen.");

  files.RemoveFile(kPath);
  try {
    modINI missing(files, kPath);
    missing.ReadSettings();
    FAIL() << "read a missing file";
  } catch (const SettingsError& error) {
    // Our own words, not the system's, whatever language the system speaks.
    EXPECT_EQ(SettingsProblemText(error.problem(), kGerman),
              "Die Einstellungsdatei \x84"
              "C:\\MerrowZevFT\\MerrowZevFT.ini\x93 kann nicht gelesen "
              "werden: Die Datei existiert nicht.");
  }
}

// The problem is put together by hand, so the test needs no device that really fails. Its kind is
// left at the default, which gives the text for a file that cannot be read.
TEST(GermanSettingsTextsTest, ASystemErrorWithoutAGermanTextIsNamedByItsNumber) {
  SettingsProblem problem;
  problem.path = "C:\\MerrowZevFT\\MerrowZevFT.ini";
  problem.systemCode = 1117;
  problem.systemReason = "The request could not be performed because of an I/O device error.";
  // Whether the system has a German text for the error depends on the machine, so the test asks
  // for it and otherwise expects the sentence with the number; it passes either way.
  const std::optional<std::string> german = platform::SystemErrorText(problem.systemCode, kGerman);
  EXPECT_EQ(SettingsProblemText(problem, kGerman),
            "Die Einstellungsdatei \x84"
            "C:\\MerrowZevFT\\MerrowZevFT.ini\x93 kann nicht gelesen "
            "werden: " +
                german.value_or("Windows meldet den Fehler 1117."));
  // The English reason stored in the problem must not slip into the German message, even when
  // there is no German one to put in its place.
  EXPECT_EQ(SettingsProblemText(problem, kGerman).find("I/O"), std::string::npos);
}

}  // namespace
}  // namespace merrow::companion
