// A pilot's first start of MerrowZevFT: settings it cannot use are shown (on standard error,
// where the Windows program also shows its message box) with the text it logs, and a second
// start in the same folder names the first and ends.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "tests/harness/e2e.h"
#include "tests/support/named_case.h"

namespace merrow::e2e {
namespace {

using test_support::PrintTo;

// Runs the staged program with a settings file that is absent, malformed, too large or not a
// regular file, and once more in a folder where an instance already runs. The settings tests put
// their case in place, run the program to its end, then expect exit code 1, a log of exactly one
// line and that same line, after the program's name, on standard error. The fixtures stage anew
// for each case, which the count of one log line relies on.
std::string Utf16Le(const std::string& ascii) {
  std::string bytes;
  // The braces make a string of two characters, so "[M" becomes 5B 00 4D 00; parentheses would
  // read c as a repeat count. The zero high byte is right for ASCII only.
  for (const char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// The standard error with its line ends as "\n": the Windows program's text mode writes "\r\n".
std::string ErrorLines(const Finished& run) {
  std::string lines = run.errorOutput;
  std::erase(lines, '\r');
  return lines;
}

struct UnusableCase {
  const char* name;
  std::optional<std::string> settings;  // none: no settings file
  // Looked for anywhere in the log line. A leading quote closes the file's path, which differs by
  // stage and so is not compared.
  const char* reasonPart;
};

class UnusableSettingsE2eTest : public ::testing::TestWithParam<UnusableCase> {
 protected:
  // Declared before the stage, which is initialized from it.
  const Target& target = Target::FromEnvironment();
  StagedCompanion stage{target};
  TempDir simDir;
};

TEST_P(UnusableSettingsE2eTest, ThePilotIsShownTheLoggedReasonAndTheProgramEnds) {
  // With no settings in the case, nothing is written afterwards and the file stays absent.
  std::filesystem::remove(stage.File("MerrowZevFT.ini"));
  if (GetParam().settings) stage.WriteSettings(*GetParam().settings);
  const Finished run = RunProgram(target, stage.ProgramPath(), {}, simDir.path());
  EXPECT_EQ(run.exitCode, 1);
  const std::vector<std::string> log = stage.LogLines();
  // Stops the test here, as log[0] below needs a line to exist.
  ASSERT_EQ(log.size(), 1u) << run.errorOutput;
  EXPECT_NE(log[0].find(GetParam().reasonPart), std::string::npos) << log[0];
  EXPECT_NE(ErrorLines(run).find("MerrowZevFT: " + log[0] + "\n"), std::string::npos)
      << run.errorOutput;
}

// The sizes lie beyond the limits named in the messages: 65537 against 65536 for a line, 31457280
// against 1048576 for the file. RandomBytes gives its length, 32 (26 for the header line, 6 after
// it), because the constructor would otherwise stop at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Settings, UnusableSettingsE2eTest,
    ::testing::Values(
        UnusableCase{"None", std::nullopt, "Cannot read the settings file \""},
        UnusableCase{"Utf16WithMark", "\xFF\xFE" + Utf16Le("[Merrow Zev flying boat]\r\n"),
                     "\" is saved as Unicode: save it as ANSI"},
        UnusableCase{"Utf16WithoutMark", Utf16Le("[Merrow Zev flying boat]\r\nDEBUG=1\r\n"),
                     "\" is saved as Unicode: save it as ANSI"},
        UnusableCase{"NoHeader", std::string("DEBUG=1\r\n"), "header line"},
        UnusableCase{"LineLongerThanTheLimit",
                     "[Merrow Zev flying boat]\r\n" + std::string(65537, 'x'),
                     "\": Line 2 is longer than 65536 bytes."},
        UnusableCase{"ThirtyMegabytesOfBlankLines",
                     "[Merrow Zev flying boat]\r\n" + std::string(30 * 1024 * 1024, '\n'),
                     "\" is larger than 1048576 bytes"},
        UnusableCase{"RandomBytes", std::string("[Merrow Zev flying boat]\r\nDE\0\x7F\x9A\x03", 32),
                     "\" is unreadable: line 2 holds the byte 0x00"}),
    test_support::CaseName());

struct NoFileCase {
  const char* name;
  bool namedPipe;  // otherwise a link to an endless device
};

class SettingsNoFileE2eTest : public ::testing::TestWithParam<NoFileCase> {
 protected:
  const Target& target = Target::FromEnvironment();
  StagedCompanion stage{target};
  TempDir simDir;
};

// A named pipe would hold the start until a writer came, /dev/zero would fill the memory.
TEST_P(SettingsNoFileE2eTest, IsRefusedAtOnce) {
  const std::string settings = stage.File("MerrowZevFT.ini");
  // Both mkfifo and create_symlink fail when the path already exists.
  std::filesystem::remove(settings);
  if (GetParam().namedPipe) {
    ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
  } else {
    std::filesystem::create_symlink("/dev/zero", settings);
  }
  const Finished run = RunProgram(target, stage.ProgramPath(), {}, simDir.path());
  EXPECT_EQ(run.exitCode, 1) << run.errorOutput;
  const std::vector<std::string> log = stage.LogLines();
  ASSERT_EQ(log.size(), 1u) << run.errorOutput;
  EXPECT_TRUE(log[0].starts_with("Cannot read the settings file \"")) << log[0];
  EXPECT_TRUE(log[0].ends_with("MerrowZevFT.ini\": It is not a regular file.")) << log[0];
  EXPECT_NE(ErrorLines(run).find("MerrowZevFT: " + log[0] + "\n"), std::string::npos)
      << run.errorOutput;
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsNoFileE2eTest,
                         ::testing::Values(NoFileCase{"NamedPipe", true},
                                           NoFileCase{"LinkToAnEndlessDevice", false}),
                         test_support::CaseName());

TEST(SecondStartE2eTest, SaysHowToFindTheFirstAndEndsWhileTheFirstRunsOn) {
  const Target& target = Target::FromEnvironment();
  StagedCompanion stage{target};
  TempDir simDir;
  stage.WriteSettings("[Merrow Zev flying boat]\r\nDEBUG=1\r\n");
  const auto first = stage.Start(simDir.path());
  // Starting the second before the first has logged would let the two race for the folder.
  ASSERT_TRUE(WaitUntil([&] { return !stage.LogLines().empty(); }, 60s)) << first->errorOutput();

  const Finished second = RunProgram(target, stage.ProgramPath(), {}, simDir.path());
  EXPECT_EQ(second.exitCode, 1);
  std::smatch found;
  const std::regex text(
      "MerrowZevFT: MerrowZevFT is already running from this folder .*\\. This second start "
      "ends\\. The Task Manager lists the running one as MerrowZevFT\\.exe with the PID "
      "\\(process ID\\) ([0-9]+)\\.\n");
  // Kept in a variable because the match results point into this string when found[1] is read.
  const std::string errorLines = ErrorLines(second);
  ASSERT_TRUE(std::regex_search(errorLines, found, text)) << second.errorOutput;
  // Under Wine the program reports its Windows process ID, which is not the host's PID for the
  // child.
  if (!target.windows) {
    EXPECT_EQ(found[1].str(), std::to_string(first->pid()));
  }
  // Polled only after the second has ended, so its end is shown not to take the first along.
  EXPECT_FALSE(first->Wait(0ms).has_value()) << "the first runs on";
}

}  // namespace
}  // namespace merrow::e2e
