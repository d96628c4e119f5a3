// The kit as users unpack it: MerrowZevFT.exe from the Windows build's ZIP beside fsim.exe
// under Wine, with every gauge module loaded from the ZIP's Gauges folder, runs the same
// scenarios as the native build (its staged program, its modules, its fsim) and gives the same
// answers: the panel states, the key events and the offsets the program writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp1252_utf8.h"
#include "tests/harness/e2e.h"
#include "tests/support/named_case.h"

namespace merrow::e2e {
namespace {

namespace fs = std::filesystem;

Target MakeTarget(bool windows) {
  Target target;
  target.windows = windows;
  target.buildDir = windows ? MERROW_WINDOWS_BUILD_DIR : MERROW_NATIVE_BUILD_DIR;
  target.binDir = target.buildDir + "/bin";
  target.wineHome = MERROW_WINE_HOME;
  return target;
}

// One step of a scenario: an fsim command whose answer lines are compared, or, with a wanted
// answer, a peek repeated until it gives that answer (the program writes in its own time).
struct Step {
  Step(const char* command_) : command(command_) {}
  Step(std::string command_, std::string untilAnswer_ = {})
      : command(std::move(command_)), untilAnswer(std::move(untilAnswer_)) {}
  std::string command;
  std::string untilAnswer;
};

struct Scenario {
  std::string name;
  std::string settings;  // empty: no companion program
  bool loadGauges = false;
  std::vector<Step> steps;
};

using test_support::PrintTo;

const std::string kTitle = "poke 0x3D00 str Flying boat A";

const Scenario kScenarios[] = {
    {"PanelOfEveryModule",
     "",
     true,
     {{"update 18"},
      {"state"},
      {"keys"},
      {"poke 0x05D8 u16 1"},
      {"update"},
      {"state"},
      {"fail 1 on"},
      {"update 18"},
      {"state"},
      {"fail 1 off"},
      {"click Tankwise 105 192"},
      {"click Tankwise 195 192"},
      {"update 18"},
      {"state"},
      {"keys"}}},
    {"EngineLightsFollowTheFuelFlow",
     "[Flying boat A]\r\nENGINEEFFECT=1\r\n",
     false,
     {{"poke 0x0D0C u16 0x8401"},
      {"poke 0x0918 f64 1.5"},
      {kTitle},
      {"peek 0x0D0C u16", R"({"peek": "0x0D0C", "type": "u16", "value": 33809})"},
      {"poke 0x0918 f64 0"},
      {"peek 0x0D0C u16", R"({"peek": "0x0D0C", "type": "u16", "value": 33793})"}}},
    {"WaterGlueHoldsTheFlapsBesideThePanel",
     "[Flying boat A]\r\nGLUEEFFECT=1\r\n",
     true,
     {{"poke 0x0366 u16 1"},
      {"poke 0x31E8 u32 2"},
      {"poke 0x02B4 s32 1310720"},
      {"poke 0x0E90 u16 0"},
      {"poke 0x0580 s32 0x40000000"},
      {"poke 0x0BDC u32 0"},
      {kTitle},
      {"peek 0x0BDC u32", R"({"peek": "0x0BDC", "type": "u32", "value": 16383})"},
      {"update 18"},
      {"state"}}},
};

class KitE2eTest : public testing::TestWithParam<Scenario> {
 protected:
  static void SetUpTestSuite() {
    kit_ = new TempDir();
    const std::string zip = std::string(MERROW_WINDOWS_BUILD_DIR) + "/kit/" + MERROW_KIT_ZIP_NAME;
    const std::string command = "cd '" + kit_->path() + "' && cmake -E tar xf '" + zip + "'";
    unpacked_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    delete kit_;
    kit_ = nullptr;
  }

  // The modules of the kit, by file name, sorted.
  static std::vector<std::string> KitModules() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kit_->File("Gauges"))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs the scenario on one build and returns fsim's answer lines.
  std::vector<std::string> Run(const Scenario& scenario, bool windows) {
    const Target target = MakeTarget(windows);
    TempDir simDir;
    TempDir programDir;
    std::vector<std::string> answers;
    Fsim fsim(target, simDir.path());
    std::size_t modules = 0;
    if (scenario.loadGauges) {
      for (const std::string& name : KitModules()) {
        const std::string file =
            windows ? kit_->File("Gauges/" + name) : target.buildDir + "/gauges/" + name;
        // fsim reads its script as Windows-1252, as the simulator names files.
        answers.push_back(fsim.Run("load " + platform::Utf8ToCp1252(target.SeenPath(file))));
        ++modules;
      }
    }
    std::unique_ptr<platform::posix::ChildProcess> program;
    if (!scenario.settings.empty()) {
      answers.push_back(fsim.Run("serve FS98MAIN"));
      std::string programPath;
      if (windows) {
        fs::copy(kit_->File("MerrowZevFT"), programDir.path(), fs::copy_options::recursive);
        programPath = programDir.File("MerrowZevFT.exe");
      } else {
        StageInstall(target, programDir.path());
        programPath = programDir.File("MerrowZevFT");
      }
      WriteFile(programDir.File("MerrowZevFT.ini"), scenario.settings);
      program = StartProgram(target, programPath, {}, simDir.path());
    }
    for (const Step& step : scenario.steps) {
      if (!step.untilAnswer.empty()) {
        std::string last;
        const bool reached = WaitUntil(
            [&] { return (last = fsim.Run(step.command)) == step.untilAnswer; }, 60s, 100ms);
        EXPECT_TRUE(reached) << step.command << " gave " << last << " on "
                             << (windows ? "Wine" : "native") << "\n"
                             << (program ? program->errorOutput() : "");
        answers.push_back(last);
        continue;
      }
      answers.push_back(fsim.Run(step.command));
      // A state answers one line per loaded module.
      if (step.command == "state") {
        for (std::size_t i = 1; i < modules; ++i) {
          answers.push_back(fsim.process().ReadLine(30s).value_or("(no answer)"));
        }
      }
    }
    if (program) {
      program->Signal(SIGTERM);
      if (!program->Wait(30s)) program->Signal(SIGKILL);
    }
    return answers;
  }

  static TempDir* kit_;
  static bool unpacked_;
};

TempDir* KitE2eTest::kit_ = nullptr;
bool KitE2eTest::unpacked_ = false;

TEST_P(KitE2eTest, TheUnpackedKitUnderWineAnswersAsTheNativeBuild) {
  ASSERT_TRUE(unpacked_) << "the kit's ZIP " << MERROW_KIT_ZIP_NAME << " could not be unpacked";
  ASSERT_FALSE(KitModules().empty());
  const Scenario& scenario = GetParam();
  const std::vector<std::string> native = Run(scenario, false);
  const std::vector<std::string> wine = Run(scenario, true);
  for (const std::string& answer : native) {
    EXPECT_EQ(answer.find("\"error\""), std::string::npos) << answer;
  }
  EXPECT_EQ(wine, native);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, KitE2eTest, testing::ValuesIn(kScenarios),
                         test_support::CaseName());

}  // namespace
}  // namespace merrow::e2e
