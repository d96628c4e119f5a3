// fsim's panel host with the fuel computer of the build under test: natively the shared
// object in fsim, under Wine the Windows DLL in fsim.exe. The buttons are clicked where the
// module's click areas are, in the module's pixels, and the readout, its colour and the lamps
// are read from fsim's state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/render/png.h"
#include "tests/harness/e2e.h"
#include "tests/support/pcm16.h"

namespace merrow::e2e {
namespace {

constexpr double kLit = 0.0;
constexpr double kDark = -1.0;

struct Button {
  int x;
  int y;
};
constexpr Button kFlow{65, 192};
constexpr Button kQuantity{105, 192};
constexpr Button kUsed{150, 192};
constexpr Button kEndurance{195, 192};
constexpr Button kNavigation{235, 192};
constexpr Button kLeftTransfer{95, 235};
constexpr Button kReset{145, 245};
constexpr Button kRightTransfer{195, 235};

struct Shown {
  std::string text;
  std::string colour;
  double lowFuelLamp = 0.0;
  double transferLamp = 0.0;
  std::vector<double> pageLamps;
  bool textDrawn = false;
  std::string why;
};

class TankwiseE2eTest : public testing::Test {
 protected:
  std::string Tankwise() const { return target.SeenPath(target.buildDir + "/gauges/Tankwise.gau"); }

  // A twin with 500 gallons of tank (left main 300, left auxiliary 100, right main 100), 201
  // gallons on board, 50 gallons an hour on its two engines, at Mach 0.25 and 15 degrees: 165
  // knots, 4:01 to empty, 662 nautical miles of range.
  void LoadTwin(Fsim& fsim, const std::string& poundsPerGallon = "6.5") {
    const nlohmann::json weight = fsim.Answer("var 0x132 " + poundsPerGallon);
    ASSERT_FALSE(weight.contains("error")) << weight.dump();
    for (const char* line :
         {"var 0x10B 2", "var 0x122 0", "var 0x124 300", "var 0x126 100", "var 0x12A 100",
          "var 0x12C 0", "var 0x12F 120", "var 0x130 50", "var 0x131 31.5", "var 0x89 30.5",
          "var 0xAC 20", "var 0x40 5120", "var 0x155 15"}) {
      const nlohmann::json answer = fsim.Answer(line);
      ASSERT_FALSE(answer.contains("error")) << line << ": " << answer.dump();
    }
    const nlohmann::json loaded = fsim.Answer("load " + Tankwise());
    ASSERT_EQ(loaded.value("gauge", ""), "Vk.Tankwise") << loaded.dump();
    EXPECT_EQ(loaded.value("width", 0), 302);
    EXPECT_EQ(loaded.value("height", 0), 302);
  }

  void Click(Fsim& fsim, Button button) {
    const nlohmann::json answer =
        fsim.Answer("click Tankwise " + std::to_string(button.x) + " " + std::to_string(button.y));
    EXPECT_TRUE(answer.value("hit", false)) << answer.dump();
    EXPECT_EQ(answer.value("cursor", 0), 5) << answer.dump();
  }

  Shown Show(Fsim& fsim, int updates = 1) {
    fsim.Answer("update " + std::to_string(updates));
    const nlohmann::json state = fsim.Answer("state");
    Shown shown;
    const nlohmann::json& elements = state.at("elements");
    EXPECT_EQ(elements.size(), 9u) << state.dump();
    if (elements.size() != 9) return shown;
    shown.text = elements[1].value("text", "?");
    shown.colour = elements[1].value("colour", "?");
    shown.textDrawn = elements[1].value("drawn", false);
    shown.why = elements[1].value("why", "?");
    shown.lowFuelLamp = elements[2].value("value", 99.0);
    shown.transferLamp = elements[3].value("value", 99.0);
    for (std::size_t i = 4; i < 9; ++i) shown.pageLamps.push_back(elements[i].value("value", 99.0));
    return shown;
  }

  static std::vector<double> PageLamp(int lit) {
    std::vector<double> lamps(5, kDark);
    lamps[static_cast<std::size_t>(lit)] = kLit;
    return lamps;
  }

  const Target& target = Target::FromEnvironment();
  TempDir simDir;
  TempDir folder;
};

TEST_F(TankwiseE2eTest, TheButtonsChooseEveryPage) {
  Fsim fsim(target, simDir.path());
  LoadTwin(fsim);
  const struct {
    const Button* button;
    const char* text;
    int lamp;
  } steps[] = {
      {nullptr, "   50 GPH", 0},      {&kFlow, "  325 PPH", 0},
      {&kFlow, "   50 GPH", 0},       {&kQuantity, "  201 Gal", 1},
      {&kQuantity, " 1306 Lbs", 1},   {&kUsed, "    0 Gal", 2},
      {&kUsed, "    0 Lbs", 2},       {&kEndurance, " 4:01 TTE", 3},
      {&kEndurance, " 4:01 TTE", 3},  {&kNavigation, "  662 NM ", 4},
      {&kNavigation, "  165 GS ", 4}, {&kNavigation, "  165 TAS", 4},
      {&kNavigation, "  662 NM ", 4},
  };
  for (const auto& step : steps) {
    if (step.button != nullptr) Click(fsim, *step.button);
    const Shown shown = Show(fsim);
    EXPECT_EQ(shown.text, step.text);
    EXPECT_EQ(shown.colour, "0xFFFFFF") << step.text;
    EXPECT_EQ(shown.pageLamps, PageLamp(step.lamp)) << step.text;
    EXPECT_EQ(shown.lowFuelLamp, kDark);
    EXPECT_EQ(shown.transferLamp, kDark);
  }

  // Metric units, and the transfer switches, which do nothing without a link to the simulator.
  fsim.Answer("var 0x14F 1");
  Click(fsim, kFlow);
  EXPECT_EQ(Show(fsim).text, "  189 LPH");
  Click(fsim, kFlow);
  EXPECT_EQ(Show(fsim).text, "  147 KPH");
  Click(fsim, kQuantity);
  EXPECT_EQ(Show(fsim).text, "  760 Ltr");
  Click(fsim, kLeftTransfer);
  Click(fsim, kRightTransfer);
  const Shown after = Show(fsim);
  EXPECT_EQ(after.text, "  760 Ltr");
  EXPECT_EQ(after.transferLamp, kDark);
}

TEST_F(TankwiseE2eTest, TheFixedValuesAreReadOnceAtTheFirstInstall) {
  Fsim fsim(target, simDir.path());
  LoadTwin(fsim);
  EXPECT_EQ(Show(fsim).text, "   50 GPH");
  // Engine count, fuel weight and capacities set after the load change nothing.
  fsim.Answer("var 0x10B 1");
  fsim.Answer("var 0x132 7");
  fsim.Answer("var 0x124 2");
  EXPECT_EQ(Show(fsim).text, "   50 GPH");
  Click(fsim, kFlow);
  EXPECT_EQ(Show(fsim).text, "  325 PPH");
  Click(fsim, kQuantity);
  EXPECT_EQ(Show(fsim).colour, "0xFFFFFF");
}

// Sums and products that are whole numbers in 8-byte floats, and fall just short of them in
// the x87 unit's 64-bit precision, under every precision control a host may leave it in.
TEST_F(TankwiseE2eTest, WholeNumbersOfEightByteArithmeticUnderEveryHostPrecision) {
  struct Quantities {
    const char* left;
    const char* centre;
    const char* right;
    const char* shown;
  };
  const Quantities gallons[] = {
      {"13.7", "58.2", "97.1", "  169 Gal"},
      {"78.5", "0.2", "89.3", "  168 Gal"},
      {"66.5", "55.4", "1.1", "  123 Gal"},
  };
  const struct {
    const char* poundsPerGallon;
    const char* gallons;
    const char* shown;
  } pounds[] = {{"5.8", "5", "   29 Lbs"}, {"6.1", "10", "   61 Lbs"}};
  for (const char* precision : {"24", "53", "64"}) {
    for (const auto& weight : pounds) {
      SCOPED_TRACE(std::string("precision ") + precision + ", " + weight.poundsPerGallon +
                   " lb/gal");
      Fsim fsim(target, simDir.path());
      ASSERT_FALSE(fsim.Answer(std::string("fpu-precision ") + precision).contains("error"));
      LoadTwin(fsim, weight.poundsPerGallon);
      Click(fsim, kQuantity);
      for (const Quantities& sum : gallons) {
        fsim.Answer(std::string("var 0x130 ") + sum.left);
        fsim.Answer(std::string("var 0x12F ") + sum.centre);
        fsim.Answer(std::string("var 0x131 ") + sum.right);
        EXPECT_EQ(Show(fsim).text, sum.shown);
      }
      Click(fsim, kQuantity);
      fsim.Answer(std::string("var 0x130 ") + weight.gallons);
      fsim.Answer("var 0x12F 0");
      fsim.Answer("var 0x131 0");
      EXPECT_EQ(Show(fsim).text, weight.shown);
    }
  }
}

// Every x87 control word a host may call the module with: each precision, each rounding,
// exceptions all masked and all unmasked.
std::vector<std::string> EveryHostWord() {
  std::vector<std::string> settings;
  for (const char* precision : {"24", "53", "64"}) {
    for (const char* rounding : {"nearest", "down", "up", "zero"}) {
      for (const char* exceptions : {"0x3f", "0x00"}) {
        settings.push_back(std::string(precision) + " " + rounding + " " + exceptions);
      }
    }
  }
  return settings;
}

// At 100 knots true airspeed, winds that put the ground speed within an ulp of a whole knot,
// where the cosine's last bit shows in the readout (the correctly rounded cosine of -217.5 and
// -75.95 degrees is half an ulp and a hair from the C library's on Linux), and headings of +-1e22,
// whose reduction needs far more bits of pi than the x87 unit holds; and the range from the first
// of them.
TEST_F(TankwiseE2eTest, GroundSpeedAndRangeAreTheSameUnderEveryHostWord) {
  const struct {
    const char* heading;
    const char* windFrom;
    const char* windKnots;
    const char* shown;
  } winds[] = {
      {"37.5", "255", "14.675810126838375", "  111 GS "},
      {"37.5", "255", "7.4407872572812401", "  105 GS "},
      {"0.05", "76", "55.794558684281832", "  101 GS "},
      {"0.05", "76", "48.553709226432964", "   99 GS "},
      {"1e22", "0", "50", "   64 GS "},
      {"-1e22", "0", "50", "   64 GS "},
  };
  Fsim fsim(target, simDir.path());
  LoadTwin(fsim);
  fsim.Answer("var 0x40 3110.7");
  for (const std::string& setting : EveryHostWord()) {
    SCOPED_TRACE("fpu-precision " + setting);
    const nlohmann::json answer = fsim.Answer("fpu-precision " + setting);
    ASSERT_FALSE(answer.contains("error")) << answer.dump();
    Click(fsim, kFlow);  // from the flow page the navigation button turns to range, then speed
    Click(fsim, kNavigation);
    Click(fsim, kNavigation);
    for (const auto& wind : winds) {
      fsim.Answer(std::string("var 0x56 ") + wind.heading);
      fsim.Answer(std::string("var 0x158 ") + wind.windFrom);
      fsim.Answer(std::string("var 0x157 ") + wind.windKnots);
      EXPECT_EQ(Show(fsim).text, wind.shown) << wind.heading << " " << wind.windKnots;
    }
    // 900 gallons at 60 an hour for 15 hours at the first wind's 111 knots.
    for (const char* line :
         {"var 0x56 37.5", "var 0x158 255", "var 0x157 14.675810126838375", "var 0x12F 0",
          "var 0x130 900", "var 0x131 0", "var 0x89 30", "var 0xAC 30"}) {
      fsim.Answer(line);
    }
    Click(fsim, kNavigation);
    Click(fsim, kNavigation);
    EXPECT_EQ(Show(fsim).text, " 1665 NM ");
    for (const char* line : {"var 0x130 50", "var 0x89 30.5", "var 0xAC 20", "var 0x157 0"}) {
      fsim.Answer(line);
    }
  }
}

// 25 gallons of 500 are exactly 5 %: still the yellow of the reserve with the lamp blinking
// (dark at this tick), not the red of the low fuel, however the host leaves the rounding.
TEST_F(TankwiseE2eTest, ExactlyFivePercentIsTheReserveUnderEveryHostWord) {
  for (const std::string& setting : EveryHostWord()) {
    SCOPED_TRACE("fpu-precision " + setting);
    Fsim fsim(target, simDir.path());
    ASSERT_FALSE(fsim.Answer("fpu-precision " + setting).contains("error"));
    LoadTwin(fsim);
    Click(fsim, kQuantity);
    fsim.Answer("var 0x12F 0");
    fsim.Answer("var 0x130 25");
    fsim.Answer("var 0x131 0");
    const Shown shown = Show(fsim);
    EXPECT_EQ(shown.text, "   25 Gal");
    EXPECT_EQ(shown.colour, "0x00FFFF");
    EXPECT_EQ(shown.lowFuelLamp, kDark);
  }
}

TEST_F(TankwiseE2eTest, UsedFuelCountsFromTheReset) {
  Fsim fsim(target, simDir.path());
  LoadTwin(fsim);
  Click(fsim, kUsed);
  EXPECT_EQ(Show(fsim).text, "    0 Gal");
  fsim.Answer("var 0x12F 100");
  EXPECT_EQ(Show(fsim).text, "   20 Gal");
  fsim.Answer("var 0x12F 150");  // fuel added without a reset
  EXPECT_EQ(Show(fsim).text, "  -30 Gal");
  Click(fsim, kReset);
  EXPECT_EQ(Show(fsim).text, "    0 Gal");
  EXPECT_EQ(Show(fsim).pageLamps, PageLamp(2));
}

TEST_F(TankwiseE2eTest, LowFuelTurnsTheReadoutYellowThenRedAndLightsTheLamp) {
  Fsim fsim(target, simDir.path());
  LoadTwin(fsim);
  Click(fsim, kQuantity);
  // 40 gallons of 500: 8 %, the lamp blinks once a second (more than 18 ticks apart).
  fsim.Answer("var 0x12F 0");
  fsim.Answer("var 0x130 40");
  fsim.Answer("var 0x131 0");
  Shown shown = Show(fsim, 19);
  EXPECT_EQ(shown.text, "   40 Gal");
  EXPECT_EQ(shown.colour, "0x00FFFF");
  EXPECT_EQ(shown.lowFuelLamp, kLit);
  EXPECT_EQ(Show(fsim, 18).lowFuelLamp, kLit);
  EXPECT_EQ(Show(fsim, 1).lowFuelLamp, kDark);
  EXPECT_EQ(Show(fsim, 19).lowFuelLamp, kLit);
  // 20 gallons: 4 %, red and steady.
  fsim.Answer("var 0x130 20");
  for (int i = 0; i < 3; ++i) {
    shown = Show(fsim, 7);
    EXPECT_EQ(shown.colour, "0x0000FF");
    EXPECT_EQ(shown.lowFuelLamp, kLit);
  }
  Click(fsim, kEndurance);
  shown = Show(fsim);
  EXPECT_EQ(shown.text, " 0:24 TTE");
  EXPECT_EQ(shown.colour, "0x0000FF");
}

TEST_F(TankwiseE2eTest, TheReadoutIsNotDrawnUnderAnElectricalOrFuelIndicatorFailure) {
  Fsim fsim(target, simDir.path());
  LoadTwin(fsim);
  for (const char* key : {"1", "10"}) {
    fsim.Answer(std::string("fail ") + key + " on");
    Shown shown = Show(fsim);
    EXPECT_FALSE(shown.textDrawn) << key;
    EXPECT_EQ(shown.why, "failure") << key;
    fsim.Answer(std::string("fail ") + key + " off");
    shown = Show(fsim);
    EXPECT_TRUE(shown.textDrawn) << key;
    EXPECT_EQ(shown.text, "   50 GPH");
  }
}

// Bright pixels of the text window's columns: the readout's characters, white on black.
TEST_F(TankwiseE2eTest, TheRenderedReadoutShowsItsTextInTheWindow) {
  Fsim fsim(target, simDir.path());
  LoadTwin(fsim);
  Show(fsim);
  const std::string png = folder.File("tankwise.png");
  const nlohmann::json answer = fsim.Answer("render " + target.SeenPath(png));
  ASSERT_EQ(answer.value("width", 0), 302) << answer.dump();
  const sim::render::Canvas canvas = sim::render::ReadPngFile(png);
  // Per column of the window, whether any of its pixels is near white; the text is a run of
  // glyphs: several groups of lit columns, none at the window's edges.
  std::vector<bool> litColumns;
  int litPixels = 0;
  int darkPixels = 0;
  for (int x = 56; x < 56 + 194; ++x) {
    bool lit = false;
    for (int y = 90; y < 90 + 68; ++y) {
      const sim::render::Pixel p = canvas.At(x, y);
      if (p.r > 200 && p.g > 200 && p.b > 200) {
        lit = true;
        ++litPixels;
      } else if (p.r < 40 && p.g < 40 && p.b < 40) {
        ++darkPixels;
      }
    }
    litColumns.push_back(lit);
  }
  int groups = 0;
  for (std::size_t i = 0; i < litColumns.size(); ++i) {
    if (litColumns[i] && (i == 0 || !litColumns[i - 1])) ++groups;
  }
  EXPECT_FALSE(litColumns.front());
  EXPECT_FALSE(litColumns.back());
  EXPECT_GE(groups, 5) << "\"   50 GPH\": five glyphs apart";
  EXPECT_GT(litPixels, 200);
  EXPECT_GT(darkPixels, 194 * 68 / 2) << "the window is dark behind the text";
}

// Zero crossings per second over a stretch of the tape: twice the tone's pitch.
double PitchHz(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t frames) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < from + frames; ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  return crossings * 22050.0 / static_cast<double>(frames) / 2.0;
}

// Below 5 % the first update past tick 1080 sounds the alarm: about 1.45 s of two tones
// taking turns, on the tape from the cycle it played in, and not again within the minute.
TEST_F(TankwiseE2eTest, BelowFivePercentTheAlarmLandsOnFsimsTape) {
  if (target.windows) {
    GTEST_SKIP() << "fsim.exe plays through DirectSound, heard in tankwise_sound_e2e_test";
  }
  Fsim fsim(target, simDir.path());
  LoadTwin(fsim);
  Show(fsim);
  const std::string tape = folder.File("panel.tape.wav");
  ASSERT_EQ(fsim.Answer("tape " + tape).value("tape", ""), tape);
  fsim.Answer("var 0x12F 0");
  fsim.Answer("var 0x130 20");
  fsim.Answer("var 0x131 0");
  fsim.Answer("var 0x01 5000");
  const Shown shown = Show(fsim, 60);
  EXPECT_EQ(shown.lowFuelLamp, kLit);
  fsim.Answer("tape off");

  // fsim's tape: 22050 Hz, 16-bit mono, one update cycle's worth of samples per cycle.
  const std::vector<std::int16_t> samples = test_support::WaveSamples(tape);
  ASSERT_EQ(samples.size(), 60u * 1225u);
  std::size_t first = samples.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    first = std::min(first, i);
    last = i;
  }
  ASSERT_LT(first, 1225u) << "the alarm starts in the first cycle";
  // 63948 bytes of 8-bit stereo at 22050 Hz: 31974 frames.
  EXPECT_NEAR(static_cast<double>(last - first), 31974.0, 300.0);
  // The two tones take turns: windows of the sound fall near one pitch or the other, and
  // both are heard.
  int high = 0;
  int low = 0;
  for (std::size_t at = first; at + 2000 < first + 31974; at += 4000) {
    const double pitch = PitchHz(samples, at, 2000);
    if (pitch > 860 && pitch < 1060) ++high;
    if (pitch > 640 && pitch < 800) ++low;
  }
  EXPECT_GT(high, 0);
  EXPECT_GT(low, 0);
}

}  // namespace
}  // namespace merrow::e2e
