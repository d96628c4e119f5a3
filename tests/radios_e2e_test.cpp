// fsim's panel host with the two radio modules of the build under test: natively the shared
// objects in fsim, under Wine the Windows DLLs in fsim.exe. The knob areas are clicked and held
// in the modules' own pixels; fsim answers each key event by stepping the frequency tokens, and
// the drums' positions are read from its state and seen in its rendered panel.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/render/bitmap.h"
#include "sim/render/png.h"
#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

constexpr int kDrumCount = 5;
constexpr int kFrameWidth = 25;
constexpr int kFrameHeight = 37;

struct Drums {
  std::vector<double> standing;  // each drum's vertical value
  std::vector<bool> drawn;
  std::vector<std::string> why;
};

class RadiosE2eTest : public testing::Test {
 protected:
  std::string Module(const std::string& name) const {
    return target.SeenPath(target.buildDir + "/gauges/" + name + ".gau");
  }

  void Load(Fsim& fsim, const std::string& name, const std::string& gauge, int x, int y,
            int width) {
    const nlohmann::json loaded =
        fsim.Answer("load " + Module(name) + " " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(loaded.value("gauge", ""), gauge) << loaded.dump();
    EXPECT_EQ(loaded.value("width", 0), width) << loaded.dump();
    EXPECT_EQ(loaded.value("height", 0), 47) << loaded.dump();
  }

  void Set(Fsim& fsim, const std::string& token, const std::string& bcd) {
    EXPECT_EQ(fsim.Run("var " + token + " " + bcd),
              R"({"var": ")" + token + R"(", "bcd": ")" + bcd + R"("})");
  }

  // Presses or holds the area at the point and checks that it sent events key events.
  void Press(Fsim& fsim, const std::string& command, int cursor, int events) {
    const nlohmann::json answer = fsim.Answer(command);
    EXPECT_TRUE(answer.value("hit", false)) << command << ": " << answer.dump();
    EXPECT_EQ(answer.value("cursor", 0), cursor) << command << ": " << answer.dump();
    EXPECT_EQ(answer.value("events", -1), events) << command << ": " << answer.dump();
  }

  static std::string Keys(std::uint32_t event, int count) {
    std::string keys = R"({"keys": [)";
    for (int i = 0; i < count; ++i) {
      if (i > 0) keys += ", ";
      char text[16];
      std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(event));
      keys += R"({"event": ")" + std::string(text) + R"(", "value": 0})";
    }
    return keys + "]}";
  }

  Drums Show(Fsim& fsim, const std::string& name, int updates) {
    EXPECT_EQ(fsim.Run("update " + std::to_string(updates)),
              R"({"update": )" + std::to_string(updates) + "}");
    const nlohmann::json state = fsim.Answer("state " + name);
    Drums drums;
    const nlohmann::json& elements = state.at("elements");
    EXPECT_EQ(elements.size(), 1u + kDrumCount) << state.dump();
    if (elements.size() != 1u + kDrumCount) return drums;
    EXPECT_EQ(elements[0].value("kind", ""), "static");
    for (std::size_t i = 1; i <= kDrumCount; ++i) {
      EXPECT_EQ(elements[i].value("kind", ""), "moving") << state.dump();
      EXPECT_EQ(elements[i].at("value").at(0).get<double>(), 1.0) << state.dump();
      drums.standing.push_back(elements[i].at("value").at(1).get<double>());
      drums.drawn.push_back(elements[i].value("drawn", false));
      drums.why.push_back(elements[i].value("why", "?"));
    }
    return drums;
  }

  static void ExpectStanding(const Drums& drums, const std::vector<double>& expected,
                             const std::string& when) {
    ASSERT_EQ(drums.standing.size(), expected.size()) << when;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(drums.standing[i], expected[i], 1e-6) << when << ", drum " << i + 1;
    }
  }

  const Target& target = Target::FromEnvironment();
  TempDir simDir;
  TempDir folder;
};

TEST_F(RadiosE2eTest, TheAdfKnobsStepTheFrequencyAndTheDrumsRollToIt) {
  Fsim fsim(target, simDir.path());
  Load(fsim, "Zedra_adf", "Zedra_adf", 0, 0, 162);
  Set(fsim, "0x10", "0x0399");
  Set(fsim, "0x12", "0x0009");
  ExpectStanding(Show(fsim, "Zedra_adf", 1), {0, 3, 9, 9, 9}, "0399.9 at once");

  // The middle up area steps the kHz: 99 to 00 rolls the tens and units forward over 9 to 0.
  Press(fsim, "click Zedra_adf 90 20", 1, 1);
  EXPECT_EQ(fsim.Run("keys"), Keys(0x10071, 1));
  Set(fsim, "0x10", "0x0300");
  ExpectStanding(Show(fsim, "Zedra_adf", 1), {0, 3, 9.33, 9.33, 9}, "first roll");
  ExpectStanding(Show(fsim, "Zedra_adf", 3), {0, 3, 0, 0, 9}, "through the boundary");

  // Held, the left up area repeats: the press and three repeats step 300 kHz to 700 kHz.
  Press(fsim, "hold Zedra_adf 30 20 3", 1, 4);
  EXPECT_EQ(fsim.Run("keys"), Keys(0x10070, 4));
  EXPECT_EQ(fsim.Run("var 0x10"), R"({"var": "0x10", "bcd": "0x0700"})");
  ExpectStanding(Show(fsim, "Zedra_adf", 13), {0, 7, 0, 0, 9}, "four digits the long way");

  // The right down area steps the tenths; the electrical failure hides drum 1 alone.
  Press(fsim, "hold Zedra_adf 115 40 2", 2, 3);
  EXPECT_EQ(fsim.Run("keys"), Keys(0x10084, 3));
  EXPECT_EQ(fsim.Run("fail 1 on"), R"({"fail": 1, "on": true})");
  const Drums failed = Show(fsim, "Zedra_adf", 10);
  ExpectStanding(failed, {0, 7, 0, 0, 6}, "0700.6");
  EXPECT_EQ(failed.drawn, (std::vector<bool>{false, true, true, true, true}));
  EXPECT_EQ(failed.why[0], "failure");
  EXPECT_EQ(fsim.Run("fail 5 on"), R"({"fail": 5, "on": true})");
  EXPECT_EQ(fsim.Run("fail 1 off"), R"({"fail": 1, "on": false})");
  EXPECT_EQ(Show(fsim, "Zedra_adf", 1).drawn, (std::vector<bool>(kDrumCount, true)))
      << "an ADF failure does not hide it";

  // Between the pairs nothing is hit.
  const nlohmann::json gap = fsim.Answer("click Zedra_adf 52 20");
  EXPECT_FALSE(gap.value("hit", true)) << gap.dump();
  EXPECT_EQ(fsim.Run("keys"), R"({"keys": []})");
}

TEST_F(RadiosE2eTest, TheComKnobsStepOncePerPressAndThePairsRollLikeAnOdometer) {
  Fsim fsim(target, simDir.path());
  Load(fsim, "ZedraQen_COM_RADIO", "ZedraQen_COM_RADIO", 0, 0, 157);
  Set(fsim, "0x17", "0x1997");
  ExpectStanding(Show(fsim, "ZedraQen_COM_RADIO", 1), {1, 1, 9, 9, 7.5}, "119.975 at once");

  // Held, the megahertz up area sends one event: 119 to 120, the tens turning with the units.
  Press(fsim, "hold ZedraQen_COM_RADIO 60 20 5", 1, 1);
  EXPECT_EQ(fsim.Run("keys"), Keys(0x10065, 1));
  EXPECT_EQ(fsim.Run("var 0x17"), R"({"var": "0x17", "bcd": "0x2097"})");
  ExpectStanding(Show(fsim, "ZedraQen_COM_RADIO", 1), {1, 1.33, 9.33, 9, 7.5}, "first move");
  ExpectStanding(Show(fsim, "ZedraQen_COM_RADIO", 1), {1, 1.66, 9.66, 9, 7.5}, "second move");
  ExpectStanding(Show(fsim, "ZedraQen_COM_RADIO", 1), {1, 1.99, 9.99, 9, 7.5}, "third move");
  ExpectStanding(Show(fsim, "ZedraQen_COM_RADIO", 1), {1, 2, 0, 9, 7.5}, "settled");

  // The channel up area: .975 to .000 without a carry; the fraction drums go straight to 0.
  Press(fsim, "click ZedraQen_COM_RADIO 140 10", 1, 1);
  EXPECT_EQ(fsim.Run("keys"), Keys(0x10067, 1));
  ExpectStanding(Show(fsim, "ZedraQen_COM_RADIO", 1), {1, 2, 0, 0, 0}, "120.000");
  // The channel down area: .000 to .975 at once too.
  Press(fsim, "click ZedraQen_COM_RADIO 100 40", 2, 1);
  EXPECT_EQ(fsim.Run("keys"), Keys(0x10066, 1));
  ExpectStanding(Show(fsim, "ZedraQen_COM_RADIO", 1), {1, 2, 0, 9, 7.5}, "120.975");
  // Below the short up area's 36 rows nothing is hit.
  const nlohmann::json below = fsim.Answer("click ZedraQen_COM_RADIO 140 40");
  EXPECT_FALSE(below.value("hit", true)) << below.dump();

  EXPECT_EQ(fsim.Run("fail 1 on"), R"({"fail": 1, "on": true})");
  const Drums failed = Show(fsim, "ZedraQen_COM_RADIO", 1);
  EXPECT_EQ(failed.drawn, (std::vector<bool>{false, true, true, true, true}));
  EXPECT_EQ(failed.why[0], "failure");
}

// The window of the drum at the point of the panel holds the strip's frame for the digit.
void ExpectFrame(const sim::render::Canvas& panel, int x, int y,
                 const sim::render::PaletteBitmap& strip, int frame, const std::string& what) {
  int differing = 0;
  for (int row = 0; row < kFrameHeight; ++row) {
    for (int column = 0; column < kFrameWidth; ++column) {
      const sim::render::Pixel want = strip.At(column, frame * kFrameHeight + row);
      const sim::render::Pixel got = panel.At(x + column, y + row);
      if (want.r != got.r || want.g != got.g || want.b != got.b) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << what << " does not show frame " << frame;
}

sim::render::PaletteBitmap Strip(const std::string& file) {
  const std::string bytes = ReadFile(std::string(MERROW_RESOURCES_DIR) + "/" + file);
  return sim::render::DecodeBitmap(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

TEST_F(RadiosE2eTest, TheRenderedPanelShowsTheFrequenciesOnTheDrums) {
  Fsim fsim(target, simDir.path());
  Load(fsim, "Zedra_adf", "Zedra_adf", 0, 0, 162);
  Load(fsim, "ZedraQen_COM_RADIO", "ZedraQen_COM_RADIO", 0, 50, 157);
  Set(fsim, "0x10", "0x0345");
  Set(fsim, "0x12", "0x0107");
  Set(fsim, "0x17", "0x2397");
  fsim.Run("update");
  const std::string png = folder.File("radios.png");
  const nlohmann::json rendered = fsim.Answer("render " + target.SeenPath(png));
  EXPECT_EQ(rendered.value("width", 0), 162) << rendered.dump();
  EXPECT_EQ(rendered.value("height", 0), 97) << rendered.dump();
  const sim::render::Canvas panel = sim::render::ReadPngFile(png);

  const sim::render::PaletteBitmap digits = Strip("adf/2010.bmp");
  const sim::render::PaletteBitmap hundredths = Strip("comradio/2030.bmp");
  // ADF 1345.7.
  const int adfX[kDrumCount] = {1, 31, 61, 91, 131};
  const int adfDigits[kDrumCount] = {1, 3, 4, 5, 7};
  for (int i = 0; i < kDrumCount; ++i) {
    ExpectFrame(panel, adfX[i], 5, digits, adfDigits[i], "ADF drum " + std::to_string(i + 1));
  }
  // COM 123.975: the hundredths 7.5 show frame 3 of their strip.
  const int comX[4] = {1, 31, 61, 101};
  const int comDigits[4] = {1, 2, 3, 9};
  for (int i = 0; i < 4; ++i) {
    ExpectFrame(panel, comX[i], 55, digits, comDigits[i], "COM drum " + std::to_string(i + 1));
  }
  ExpectFrame(panel, 131, 55, hundredths, 3, "COM drum 5");
  // The decimal points of both faces.
  const sim::render::Pixel adfPoint = panel.At(121, 36);
  const sim::render::Pixel comPoint = panel.At(92, 83);
  EXPECT_EQ(adfPoint.r + adfPoint.g + adfPoint.b, 3 * 255);
  EXPECT_EQ(comPoint.r + comPoint.g + comPoint.b, 3 * 255);
  // The legends, grey between the drums above the decimal points, not covered by any drum.
  const auto legendInk = [&](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const sim::render::Pixel p = panel.At(x, y);
        if (p.r == p.g && p.g == p.b && p.r > 100 && p.r < 200) ++count;
      }
    }
    return count;
  };
  EXPECT_GT(legendInk(116, 3, 130, 33), 20) << "ADF";
  EXPECT_GT(legendInk(86, 53, 100, 80), 20) << "COM";
}

}  // namespace
}  // namespace merrow::e2e
