// MerrowZevFT beside fsim when fsim quits and a new fsim is started, with and without the
// RECONNECT setting, on the build under test (natively, or the Windows program under Wine).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

constexpr const char* kSendFailed = "IPC sendmessage failed all retries";

class ReconnectE2eTest : public ::testing::Test {
 protected:
  // A new fsim serving, with engine 1 running and the configured aircraft loaded.
  void StartFsim() {
    fsim.reset();
    fsim = std::make_unique<Fsim>(target, simDir.path());
    ASSERT_EQ(fsim->Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
    fsim->Poke("0x0D0C u16 0x8401");
    fsim->Poke("0x0918 f64 1.5");
    fsim->Poke("0x3D00 str Flying boat A");
  }

  std::optional<std::int64_t> LightSwitches() {
    const nlohmann::json answer = fsim->Answer("peek 0x0D0C u16");
    if (!answer.is_object() || !answer.contains("value")) return std::nullopt;
    return answer["value"].get<std::int64_t>();
  }

  std::size_t WritesToLightSwitches() {
    const nlohmann::json answer = fsim->Answer("writes");
    std::size_t writes = 0;
    if (!answer.is_object()) return writes;
    for (const nlohmann::json& write : answer.value("writes", nlohmann::json::array())) {
      if (write["offset"] == "0x0D0C") ++writes;
    }
    return writes;
  }

  // The program beside the first fsim, its engine light switched on by it.
  void StartBesideFsim(const std::string& settings) {
    stage.WriteSettings(settings);
    StartFsim();
    program = stage.Start(simDir.path());
    ASSERT_TRUE(WaitUntil([&] { return LightSwitches() == 0x8411; }, 60s)) << ErrorOutput();
  }

  std::string ErrorOutput() { return program ? program->errorOutput() : std::string(); }

  const Target& target = Target::FromEnvironment();
  StagedCompanion stage{target};
  TempDir simDir;
  std::unique_ptr<Fsim> fsim;
  std::unique_ptr<platform::posix::ChildProcess> program;
};

TEST_F(ReconnectE2eTest, WithReconnectANewFsimSeesTheEngineLightWrites) {
  StartBesideFsim("[Flying boat A]\r\nENGINEEFFECT=1\r\nRECONNECT=1\r\n");
  StartFsim();
  EXPECT_TRUE(WaitUntil([&] { return LightSwitches() == 0x8411; }, 60s)) << ErrorOutput();
  EXPECT_GT(WritesToLightSwitches(), 0u);
}

TEST_F(ReconnectE2eTest, WithoutReconnectANewFsimSeesNone) {
  StartBesideFsim("[Flying boat A]\r\nENGINEEFFECT=1\r\nDEBUG=1\r\n");
  StartFsim();
  // The failed sends the program logs show its ticks going on after the restart.
  const std::size_t failuresBefore = stage.LogCount(kSendFailed);
  ASSERT_TRUE(WaitUntil([&] { return stage.LogCount(kSendFailed) >= failuresBefore + 8; }, 120s))
      << ErrorOutput();
  EXPECT_EQ(WritesToLightSwitches(), 0u);
  EXPECT_EQ(LightSwitches(), 0x8401);
}

}  // namespace
}  // namespace merrow::e2e
