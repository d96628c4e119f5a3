// The flight effects of MerrowZevFT, staged beside fsim with a configured aircraft loaded, on
// the build under test (natively, or the Windows program under Wine).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

class EffectsE2eTest : public ::testing::Test {
 protected:
  // fsim serving, then the program started with these settings.
  void Start(const std::string& settings) {
    stage.WriteSettings(settings);
    ASSERT_EQ(fsim.Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
    program = stage.Start(simDir.path());
  }

  std::optional<std::int64_t> Peek(const std::string& offsetAndType) {
    const nlohmann::json answer = fsim.Answer("peek " + offsetAndType);
    if (!answer.is_object() || !answer.contains("value")) return std::nullopt;
    return answer["value"].get<std::int64_t>();
  }

  // The data of the writes to the offset since the previous call, in order.
  std::vector<std::string> WritesTo(const std::string& offset) {
    const nlohmann::json answer = fsim.Answer("writes");
    std::vector<std::string> data;
    if (!answer.is_object()) return data;
    for (const nlohmann::json& write : answer.value("writes", nlohmann::json::array())) {
      if (write["offset"] == offset) data.push_back(write["hex"].get<std::string>());
    }
    return data;
  }

  std::string ErrorOutput() { return program ? program->errorOutput() : std::string(); }

  const Target& target = Target::FromEnvironment();
  StagedCompanion stage{target};
  TempDir simDir;
  Fsim fsim{target, simDir.path()};
  std::unique_ptr<platform::posix::ChildProcess> program;
};

TEST_F(EffectsE2eTest, Engine1sFuelFlowSwitchesItsLightBitAndKeepsTheOthers) {
  Start("[Flying boat A]\r\nENGINEEFFECT=1\r\n");
  fsim.Poke("0x0D0C u16 0x8401");
  fsim.Poke("0x0918 f64 1.5");
  fsim.Poke("0x3D00 str Flying boat A");
  EXPECT_TRUE(WaitUntil([&] { return Peek("0x0D0C u16") == 0x8411; }, 60s)) << ErrorOutput();

  fsim.Poke("0x0918 f64 0");
  EXPECT_TRUE(WaitUntil([&] { return Peek("0x0D0C u16") == 0x8401; }, 60s)) << ErrorOutput();
}

TEST_F(EffectsE2eTest, OnCalmWaterInTheSpeedBandHoldingTheHeadingTheFlapsGoFull) {
  Start("[Flying boat A]\r\nGLUEEFFECT=1\r\n");
  fsim.Poke("0x0366 u16 1");
  fsim.Poke("0x31E8 u32 2");
  fsim.Poke("0x02B4 s32 1310720");  // 20 m/s
  fsim.Poke("0x0E90 u16 0");
  fsim.Poke("0x0580 s32 0x40000000");  // east
  fsim.Poke("0x0BDC u32 0");
  WritesTo("0x0BDC");
  fsim.Poke("0x3D00 str Flying boat A");

  // The first test compares with north, the second with the first.
  std::vector<std::string> flapsWrites;
  EXPECT_TRUE(WaitUntil(
      [&] {
        for (const std::string& data : WritesTo("0x0BDC")) flapsWrites.push_back(data);
        return flapsWrites.size() >= 2;
      },
      60s))
      << ErrorOutput();
  ASSERT_GE(flapsWrites.size(), 2u);
  EXPECT_EQ(flapsWrites[0], "00000000");
  EXPECT_EQ(flapsWrites[1], "ff3f0000");
  EXPECT_EQ(Peek("0x0BDC u32"), 16383);
}

}  // namespace
}  // namespace merrow::e2e
