// fsim's panel host with the throttle quadrant of the build under test: natively the shared
// object in fsim, under Wine the Windows DLL in fsim.exe. The levers are set with the mouse in
// the module's pixels; the key events, the lever tokens, the throttle lever offsets the
// companion program reads and the rendered knobs must all agree.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/render/png.h"
#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

constexpr const char* kModule = "PMV_Vorn.tq";

// The sliders in drawing order, as `state` lists them after the background.
enum Lever : std::size_t {
  kLeftOuter,
  kLeftMiddle,
  kLeftInner,
  kRightInner,
  kRightMiddle,
  kRightOuter
};

bool IsRed(sim::render::Pixel p) {
  return p.r >= 120 && p.g * 3 < p.r && p.b * 3 < p.r;
}
// The grey knobs are well lighter than the panel behind them.
bool IsLightGrey(sim::render::Pixel p) {
  return p.r >= 100 && p.g >= 100 && p.b >= 100 && p.r < p.b + 20 && p.b < p.r + 20;
}
bool IsPanel(sim::render::Pixel p) {
  return p.r < 80 && p.g < 80 && p.b < 80;
}

class ThrottleE2eTest : public testing::Test {
 protected:
  std::string Quadrant() const {
    return target.SeenPath(target.buildDir + "/gauges/PMV_Vorn.tq.gau");
  }

  void Load(Fsim& fsim) {
    EXPECT_EQ(fsim.Run("load " + Quadrant()),
              R"({"load": "PMV_Vorn.tq", "gauge": "PMV_Vorn.tq", "x": 0, "y": 0, "width": 219, )"
              R"("height": 178})");
  }

  // Sends one mouse command at a point of the gauge; it must hit a lever's area and call its
  // function once.
  void Mouse(Fsim& fsim, const std::string& action, int x, int y, const std::string& extra = "") {
    const std::string line =
        action + " " + kModule + " " + std::to_string(x) + " " + std::to_string(y) + extra;
    const nlohmann::json answer = fsim.Answer(line);
    EXPECT_TRUE(answer.value("hit", false)) << line << ": " << answer.dump();
    EXPECT_EQ(answer.value("cursor", 0), 5) << line;
    EXPECT_EQ(answer.value("events", 0), 1) << line;
  }

  std::vector<nlohmann::json> Keys(Fsim& fsim) {
    const nlohmann::json answer = fsim.Answer("keys");
    return answer.value("keys", std::vector<nlohmann::json>{});
  }

  // The six sliders' [x, y] values after one update cycle.
  std::array<std::vector<double>, 6> Sliders(Fsim& fsim) {
    fsim.Answer("update");
    const nlohmann::json state = fsim.Answer("state");
    std::array<std::vector<double>, 6> values;
    const nlohmann::json& elements = state.at("elements");
    EXPECT_EQ(elements.size(), 7u) << state.dump();
    if (elements.size() != 7) return values;
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(elements[i + 1].value("kind", ""), "slider");
      EXPECT_TRUE(elements[i + 1].value("drawn", false));
      values[i] = elements[i + 1].value("value", std::vector<double>{});
    }
    return values;
  }

  sim::render::Canvas Render(Fsim& fsim, const std::string& name) {
    const std::string png = folder.File(name);
    const nlohmann::json answer = fsim.Answer("render " + target.SeenPath(png));
    EXPECT_EQ(answer.value("width", 0), 219) << answer.dump();
    EXPECT_EQ(answer.value("height", 0), 178) << answer.dump();
    return sim::render::ReadPngFile(png);
  }

  std::string LinkRead(const std::string& offset) {
    const Finished read =
        RunProgram(target, target.Program("linkprobe"), {"read", offset, "s16"}, simDir.path());
    EXPECT_EQ(read.exitCode, 0) << read.output << read.errorOutput;
    return read.output;
  }

  static nlohmann::json Key(const std::string& event, int value) {
    return {{"event", event}, {"value", value}};
  }
  static std::vector<double> At(double value) { return {value, value}; }

  const Target& target = Target::FromEnvironment();
  TempDir simDir;
  TempDir folder;
};

TEST_F(ThrottleE2eTest, TheMouseSetsEveryLeverThroughItsKeyEvent) {
  Fsim fsim(target, simDir.path());
  Load(fsim);
  for (const std::vector<double>& lever : Sliders(fsim)) EXPECT_EQ(lever, At(0));

  // Top rows of the rectangles; the middle levers draw nothing but still send.
  Mouse(fsim, "click", 10, 67);        // left outer
  Mouse(fsim, "click", 40, 35);        // left middle
  Mouse(fsim, "click", 70, 4);         // left inner
  Mouse(fsim, "drag", 100, 4);         // right inner
  Mouse(fsim, "drag", 140, 31);        // right middle
  Mouse(fsim, "hold", 170, 67, " 5");  // right outer: no repeat while held
  EXPECT_EQ(Keys(fsim), (std::vector<nlohmann::json>{
                            Key("0x1017f", 16362), Key("0x10183", 16227), Key("0x1011c", 16267),
                            Key("0x1011d", 16227), Key("0x10184", 16267), Key("0x10180", 16362)}));
  const auto top = Sliders(fsim);
  EXPECT_EQ(top[kLeftOuter], At(16362));
  EXPECT_EQ(top[kLeftMiddle], At(16227));
  EXPECT_EQ(top[kLeftInner], At(16267));
  EXPECT_EQ(top[kRightInner], At(16227));
  EXPECT_EQ(top[kRightMiddle], At(16267));
  EXPECT_EQ(top[kRightOuter], At(16362));
  EXPECT_EQ(fsim.Run("var 0x81"), R"({"var": "0x81", "value": 16227})");

  // Bottom rows, dragged to: the left inner and right middle levers cannot reach 0, and the
  // right inner lever's lowest rows all send 0.
  Mouse(fsim, "drag", 70, 79);
  Mouse(fsim, "drag", 140, 98);
  Mouse(fsim, "click", 100, 71);
  Mouse(fsim, "drag", 10, 117);
  EXPECT_EQ(Keys(fsim), (std::vector<nlohmann::json>{Key("0x1011c", 214), Key("0x10184", 1926),
                                                     Key("0x1011d", 0), Key("0x1017f", 0)}));
  const auto bottom = Sliders(fsim);
  EXPECT_EQ(bottom[kLeftInner], At(214));
  EXPECT_EQ(bottom[kRightMiddle], At(1926));
  EXPECT_EQ(bottom[kRightInner], At(0));
  EXPECT_EQ(bottom[kLeftOuter], At(0));

  // Between the areas nothing is hit.
  const nlohmann::json gap = fsim.Answer(std::string("click ") + kModule + " 200 10");
  EXPECT_FALSE(gap.value("hit", true)) << gap.dump();
  EXPECT_EQ(Keys(fsim), std::vector<nlohmann::json>{});
}

TEST_F(ThrottleE2eTest, TheCompanionReadsTheThrottleLeversTheGaugeSets) {
  Fsim fsim(target, simDir.path());
  fsim.Run("serve FS98MAIN");
  Load(fsim);
  Mouse(fsim, "click", 70, 4);    // engine 1: 16267
  Mouse(fsim, "click", 100, 40);  // engine 2: row 36 of R = 67.64 sends 7508
  EXPECT_EQ(Keys(fsim), (std::vector<nlohmann::json>{Key("0x1011c", 16267), Key("0x1011d", 7508)}));
  EXPECT_EQ(fsim.Run("peek 0x088C s16"), R"({"peek": "0x088C", "type": "s16", "value": 16267})");
  EXPECT_EQ(fsim.Run("peek 0x0924 s16"), R"({"peek": "0x0924", "type": "s16", "value": 7508})");
  EXPECT_EQ(LinkRead("0x088C"), "16267\n");
  EXPECT_EQ(LinkRead("0x0924"), "7508\n");

  // The offset and the token are one value, whichever side sets it; reverse shows as idle.
  fsim.Run("poke 0x0924 s16 -4096");
  EXPECT_EQ(fsim.Run("var 0xa3"), R"({"var": "0xa3", "value": -4096})");
  EXPECT_EQ(Sliders(fsim)[kRightInner], At(0));
}

TEST_F(ThrottleE2eTest, TheKnobsAreDrawnWhereTheVariablesPutThem) {
  Fsim fsim(target, simDir.path());
  Load(fsim);
  // Beyond the ends the knob stops at the 16384 and the 0 position.
  for (const char* line : {"var 0x80 16383", "var 0xa3 0", "var 0x82 40000", "var 0xa5 -500",
                           "var 0x81 16383", "var 0xa4 16383"}) {
    const nlohmann::json answer = fsim.Answer(line);
    ASSERT_FALSE(answer.contains("error")) << line << ": " << answer.dump();
  }
  const auto values = Sliders(fsim);
  EXPECT_EQ(values[kLeftOuter], At(16384));
  EXPECT_EQ(values[kRightOuter], At(0));
  EXPECT_EQ(values[kLeftInner], At(16383));
  EXPECT_EQ(values[kRightInner], At(0));

  // Knob centres: a lever's bitmap at its position, moved right and up by its travel.
  const sim::render::Canvas full = Render(fsim, "levers.png");
  EXPECT_TRUE(IsRed(full.At(51 + 11 + 15, 55 - 51 + 10))) << "left inner at the top";
  EXPECT_TRUE(IsPanel(full.At(51 + 15, 55 + 10))) << "left inner not at the bottom";
  EXPECT_TRUE(IsRed(full.At(91 + 13, 55 + 10))) << "right inner at the bottom";
  EXPECT_TRUE(IsPanel(full.At(91 + 11 + 13, 55 - 51 + 10))) << "right inner not at the top";
  EXPECT_TRUE(IsLightGrey(full.At(2 + 7 + 15, 98 - 32 + 11))) << "left outer held at the top";
  EXPECT_TRUE(IsPanel(full.At(2 + 15, 98 + 11 + 4))) << "left outer not at the bottom";
  EXPECT_TRUE(IsLightGrey(full.At(150 + 14, 99 + 11))) << "right outer held at the bottom";
  // The middle levers, at their tops, draw nothing over the panel.
  for (const auto& [x, y] : {std::array<int, 2>{24 + 11 + 17, 81 - 46 + 10},
                             std::array<int, 2>{123 + 11 + 14, 79 - 48 + 10}}) {
    EXPECT_TRUE(IsPanel(full.At(x, y))) << x << "," << y;
  }

  // Dragged by the mouse, the knobs follow.
  Mouse(fsim, "drag", 70, 79);   // left inner to 214: one pixel up from the bottom
  Mouse(fsim, "click", 100, 4);  // right inner to 16227: 50 pixels up, 11 right
  Mouse(fsim, "drag", 170, 67);  // right outer to 16362
  fsim.Answer("update");
  const sim::render::Canvas moved = Render(fsim, "moved.png");
  EXPECT_TRUE(IsRed(moved.At(51 + 15, 54 + 10))) << "left inner near the bottom";
  EXPECT_TRUE(IsPanel(moved.At(51 + 11 + 15, 55 - 51 + 10))) << "left inner left the top";
  EXPECT_TRUE(IsRed(moved.At(91 + 11 + 13, 55 - 50 + 10))) << "right inner near the top";
  EXPECT_TRUE(IsLightGrey(moved.At(150 + 7 + 14, 99 - 33 + 11))) << "right outer at the top";
}

}  // namespace
}  // namespace merrow::e2e
