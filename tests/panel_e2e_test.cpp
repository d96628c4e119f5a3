// fsim's panel host with the smoke lamp module of the build under test: natively the shared
// object in fsim, under Wine the Windows DLL in fsim.exe. Both builds answer the same script
// with the same state, which the expected answers below pin.

#include <gtest/gtest.h>

#include <algorithm>

#include "sim/render/png.h"
#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

// The three expected answers are compared as whole strings, so field order and spacing count as
// well as the values. The static element is the same in each, and the icon's value stays 0
// throughout; only its "drawn" and "why" tell lit, dark and failed apart.
const std::string kLitState =
    R"({"state": "kwo_smokelamp", "elements": [)"
    R"({"kind": "static", "bitmap": 4096, "x": 0, "y": 0, "drawn": true, "why": ""}, )"
    R"({"kind": "icon", "bitmap": 8192, "x": 0, "y": 0, "drawn": true, "why": "", "value": 0}]})";
const std::string kDarkState =
    R"({"state": "kwo_smokelamp", "elements": [)"
    R"({"kind": "static", "bitmap": 4096, "x": 0, "y": 0, "drawn": true, "why": ""}, )"
    R"({"kind": "icon", "bitmap": 8192, "x": 0, "y": 0, "drawn": false, "why": "hidden", "value": 0}]})";
const std::string kFailedState =
    R"({"state": "kwo_smokelamp", "elements": [)"
    R"({"kind": "static", "bitmap": 4096, "x": 0, "y": 0, "drawn": true, "why": ""}, )"
    R"({"kind": "icon", "bitmap": 8192, "x": 0, "y": 0, "drawn": false, "why": "failure", "value": 0}]})";

// Integer halves bound the other channels: with r at 201 the limit is 100, so g and b may be 99 at
// most. Reds from 180 to 199 count as neither bright nor dull.
bool BrightRed(sim::render::Pixel p) {
  return p.r >= 200 && p.g < p.r / 2 && p.b < p.r / 2;
}
bool DullRed(sim::render::Pixel p) {
  return p.r >= 60 && p.r < 180 && p.g < p.r / 2 && p.b < p.r / 2;
}

class PanelE2eTest : public testing::Test {
 protected:
  std::string SmokeLamp() const {
    return target.SeenPath(target.buildDir + "/gauges/kwo_smokelamp.gau");
  }
  // The command gets the path as fsim sees it, while the PNG is read back through the test's own
  // path to the same file. In a 65 by 65 image, pixel 32 has 32 pixels on either side.
  sim::render::Pixel LampCentre(Fsim& fsim, const std::string& name) {
    const std::string png = folder.File(name);
    const nlohmann::json answer = fsim.Answer("render " + target.SeenPath(png));
    EXPECT_EQ(answer.value("width", 0), 65) << answer;
    EXPECT_EQ(answer.value("height", 0), 65) << answer;
    return sim::render::ReadPngFile(png).At(32, 32);
  }

  // Each test's Fsim is a local, so it is gone before these folders are destroyed.
  const Target& target = Target::FromEnvironment();
  TempDir simDir;
  TempDir folder;
};

TEST_F(PanelE2eTest, TheSmokeLampFollowsTheSmokeSwitch) {
  Fsim fsim(target, simDir.path());
  EXPECT_EQ(fsim.Run("load " + SmokeLamp()),
            R"({"load": "kwo_smokelamp", "gauge": "KWO Aerobatics smoke indicator", )"
            R"("x": 0, "y": 0, "width": 65, "height": 65})");
  // The lamp's variable is never initialised: its first lookup, in the first update, only
  // initialises it and reads no value, as on the simulator's host.
  EXPECT_EQ(fsim.Run("update"), R"({"update": 1})");
  EXPECT_EQ(fsim.Run("state"), kDarkState);
  fsim.Run("poke 0x05D8 u16 1");
  EXPECT_EQ(fsim.Run("update"), R"({"update": 1})");
  EXPECT_EQ(fsim.Run("state"), kLitState);
  const sim::render::Pixel lit = LampCentre(fsim, "lit.png");
  EXPECT_TRUE(BrightRed(lit)) << int{lit.r} << " " << int{lit.g} << " " << int{lit.b};

  fsim.Run("poke 0x05D8 u16 0");
  fsim.Run("update");
  EXPECT_EQ(fsim.Run("state"), kDarkState);
  const sim::render::Pixel dark = LampCentre(fsim, "dark.png");
  EXPECT_TRUE(DullRed(dark)) << int{dark.r} << " " << int{dark.g} << " " << int{dark.b};
  EXPECT_GT(lit.r, dark.r + 60);
}

TEST_F(PanelE2eTest, UnderAnElectricalFailureTheLitLampIsNotDrawn) {
  Fsim fsim(target, simDir.path());
  fsim.Run("load " + SmokeLamp());
  EXPECT_EQ(fsim.Run("fail 1 on"), R"({"fail": 1, "on": true})");
  fsim.Run("poke 0x05D8 u16 1");
  fsim.Run("update 18");
  EXPECT_EQ(fsim.Run("state"), kFailedState);
  EXPECT_TRUE(DullRed(LampCentre(fsim, "failed.png")));
  // No update runs before the next state, so clearing the failure must by itself bring the lit
  // lamp back.
  fsim.Run("fail 1 off");
  EXPECT_EQ(fsim.Run("state"), kLitState);
}

TEST_F(PanelE2eTest, TheLampShowsWhatTheCompanionsLinkWrites) {
  Fsim fsim(target, simDir.path());
  fsim.Run("serve FS98MAIN");
  fsim.Run("load " + SmokeLamp());
  fsim.Run("update");  // the first lookup of the lamp's variable only initialises it
  Finished written = RunProgram(target, target.Program("linkprobe"),
                                {"write", "0x05D8", "u16", "1"}, simDir.path());
  ASSERT_EQ(written.exitCode, 0) << written.output << written.errorOutput;
  fsim.Run("update");
  EXPECT_EQ(fsim.Run("state"), kLitState);
  // The smoke token and the offset are one value, whichever side sets it.
  EXPECT_EQ(fsim.Run("var 0x0f 0"), R"({"var": "0x0f", "value": 0})");
  EXPECT_EQ(fsim.Run("peek 0x05D8 u16"), R"({"peek": "0x05D8", "type": "u16", "value": 0})");
  fsim.Run("update");
  EXPECT_EQ(fsim.Run("state"), kDarkState);
}

TEST_F(PanelE2eTest, AModuleThatCannotBeLoadedIsAnErrorAnswer) {
  Fsim fsim(target, simDir.path());
  const std::string answer = fsim.Run("load " + target.SeenPath(folder.File("missing.gau")));
  // Only the start of the message is pinned, since rfind from position 0 matches a prefix.
  EXPECT_EQ(answer.rfind(R"({"error": "load: cannot load )", 0), 0u) << answer;
  EXPECT_EQ(fsim.Run("state"), R"({"error": "state: no module is loaded"})");
  // This answer goes unchecked, but the refusal of the second load shows that the first one
  // succeeded, even after the failed attempt above.
  fsim.Run("load " + SmokeLamp());
  EXPECT_EQ(fsim.Run("load " + SmokeLamp()),
            R"({"error": "load: a module named kwo_smokelamp is loaded already"})");
}

}  // namespace
}  // namespace merrow::e2e
