// MerrowZevFT from a staged program folder, beside fsim or without it, on the build under
// test (natively, or the Windows program under Wine).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/support/named_case.h"

namespace merrow::e2e {
namespace {

using test_support::PrintTo;

// Runs the staged companion as a separate process and judges it from outside: by its log, its exit
// code and the writes fsim reports. Settings go into the staged folder before the program starts,
// and the tests then poll, because log lines and writes arrive tick by tick. The parameterized
// cases start no fsim: there the program must end by itself over its settings.
constexpr const char* kNoLink = "Cannot link to FSUIPC or WideClient";

class CompanionE2eTest : public ::testing::Test {
 protected:
  // Waits until the log holds at least count lines equal to the text.
  bool WaitForLines(const std::string& text, std::size_t count) const {
    // At least, not exactly: the program goes on logging between two looks, so the count can jump
    // past the wanted number.
    return WaitUntil([&] { return stage.LogCount(text) >= count; });
  }

  const Target& target = Target::FromEnvironment();
  // Members are built in declaration order, so target has to stay above stage, which is built from
  // it.
  StagedCompanion stage{target};
  TempDir simDir;
};

TEST_F(CompanionE2eTest, StagedFolderHoldsTheProgramAndItsSettings) {
  EXPECT_TRUE(FileExists(stage.ProgramPath()));
  const std::string settings = ReadFile(stage.File("MerrowZevFT.ini"));
  // The line break in front proves that the header starts a line of its own.
  EXPECT_NE(settings.find("\r\n[Merrow Zev flying boat]\r\n"), std::string::npos);
  EXPECT_NE(settings.find("\r\nDEBUG=0\r\n"), std::string::npos);
}

TEST_F(CompanionE2eTest, LogsTheLinkFailureEveryTickThenTheTitleOnceFsimServes) {
  stage.WriteSettings("[FLYING BOAT A]\r\nDEBUG=1\r\n");
  auto program = stage.Start(simDir.path());
  ASSERT_TRUE(WaitForLines(kNoLink, 3)) << program->errorOutput();
  for (const std::string& line : stage.LogLines()) EXPECT_EQ(line, kNoLink);

  Fsim fsim(target, simDir.path());
  ASSERT_EQ(fsim.Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
  fsim.Run("poke 0x3D00 str Flying boat A");
  ASSERT_TRUE(WaitForLines("Flying boat A", 3)) << program->errorOutput();

  // Link failures until fsim served, then the title on every tick.
  const std::vector<std::string> log = stage.LogLines();
  // Index of the first line that is not a link failure: four failures and three titles give 4, and
  // entries 4 to 6 must then be titles. A failure after the first title fails the test.
  std::size_t first = 0;
  while (first < log.size() && log[first] == kNoLink) ++first;
  EXPECT_GE(first, 3u);
  for (std::size_t i = first; i < log.size(); ++i) EXPECT_EQ(log[i], "Flying boat A") << i;

  // The settings name only aircraft A, yet the new title must be logged too, without a restart.
  fsim.Run("poke 0x3D00 str Flying boat B");
  EXPECT_TRUE(WaitForLines("Flying boat B", 2)) << program->errorOutput();

  if (!target.windows) {
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(30s), 0) << "SIGTERM closes the form as closing its window would";
  }
}

TEST_F(CompanionE2eTest, WithDebugOffNothingIsLogged) {
  stage.WriteSettings("[Flying boat A]\nDEBUG=0\n");
  auto program = stage.Start(simDir.path());
  Fsim fsim(target, simDir.path());
  fsim.Run("serve FS98MAIN");
  fsim.Run("poke 0x3D00 str Flying boat A");
  // The program reads the title through the link; wait for its reads to reach fsim.
  EXPECT_TRUE(WaitUntil([&] {
    const nlohmann::json answer = fsim.Answer("writes");
    for (const nlohmann::json& write : answer.value("writes", nlohmann::json::array())) {
      // This write shows that the program has got through to fsim, so a log missing below is not
      // merely one still to come.
      if (write["offset"] == "0x330A") return true;
    }
    return false;
  })) << program->errorOutput();
  EXPECT_FALSE(FileExists(stage.File("MerrowZevFT.log")));
  EXPECT_FALSE(program->Wait(std::chrono::milliseconds(0)).has_value()) << "still running";
}

struct EndCase {
  const char* name;
  std::string settings;  // empty: no settings file
  std::string logStart;  // how the description starts and ends
  std::string logEnd;
};

class CompanionE2eEndTest : public CompanionE2eTest,
                            public ::testing::WithParamInterface<EndCase> {};

TEST_P(CompanionE2eEndTest, BadSettingsEndTheProgramWithTheDescriptionLogged) {
  if (GetParam().settings.empty()) {
    std::remove(stage.File("MerrowZevFT.ini").c_str());
  } else {
    stage.WriteSettings(GetParam().settings);
  }
  const Finished finished = RunProgram(target, stage.ProgramPath(), {}, simDir.path());
  EXPECT_EQ(finished.exitCode, 1) << finished.errorOutput;
  const std::vector<std::string> log = stage.LogLines();
  // Exactly one line: the program must end before a tick can add a link failure.
  ASSERT_EQ(log.size(), 1u) << ReadFile(stage.File("MerrowZevFT.log"));
  // Only the last folder is compared: /tmp/abc gives abc, and the log must name the file behind it
  // with a backslash on either build.
  const std::string folderName = stage.folder().substr(stage.folder().find_last_of('/') + 1);
  EXPECT_NE(log[0].find(folderName + "\\MerrowZevFT.ini\""), std::string::npos) << log[0];
  EXPECT_TRUE(log[0].starts_with(GetParam().logStart)) << log[0];
  EXPECT_TRUE(log[0].ends_with(GetParam().logEnd)) << log[0];
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CompanionE2eEndTest,
    ::testing::Values(EndCase{"NoHeader", "DEBUG=0\r\nMORSETEXT=1\r\n", "The settings file \"",
                              "\" has no \"[aircraft title/...]\" header line"},
                      EndCase{"NoFile", "", "Cannot read the settings file \"", ""}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::e2e
