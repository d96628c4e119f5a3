// The fuel computer's transfer switches in fsim, over the gauge's own link to fsim's server:
// natively the shared object through the stand-in's socket, under Wine the Windows DLL in
// fsim.exe through the real window. The tank levels are read with `peek`, the readout from
// fsim's state.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/support/named_case.h"
#include "tests/support/pcm16.h"

namespace merrow::e2e {
namespace {

using test_support::PrintTo;

constexpr double kLit = 0.0;
constexpr double kDark = -1.0;
constexpr std::int64_t kLevelStep = 1553;
constexpr std::int64_t kLevelCeiling = 8388607;
constexpr std::int64_t kHalfFull = 4194304;

struct TankTable {
  const char* name;  // the window class served
  std::uint32_t leftMainLevel;
  std::uint32_t leftAuxLevel;
};
constexpr TankTable kFs98Main{"FS98MAIN", 0x0B7C, 0x0B84};
constexpr TankTable kFs6Main{"FS6MAIN", 0x0B68, 0x0B70};

class TransferE2eTest : public testing::TestWithParam<TankTable> {
 protected:
  // A twin with 10000 gallons of left main and 5000 of left auxiliary tank, both half full,
  // the other tanks empty, engines stopped, served as the table's class before the gauge
  // probes for it.
  void LoadTwin(Fsim& fsim) {
    const std::string serve = std::string("serve ") + GetParam().name;
    for (const std::string& line :
         {serve, std::string("var 0x10B 2"), std::string("var 0x122 0"),
          std::string("var 0x124 10000"), std::string("var 0x126 5000"), std::string("var 0x12A 0"),
          std::string("var 0x12C 0"), std::string("var 0x12F 0"), std::string("var 0x130 7500"),
          std::string("var 0x131 0"), std::string("var 0x40 5120")}) {
      const nlohmann::json answer = fsim.Answer(line);
      ASSERT_FALSE(answer.contains("error")) << line << ": " << answer.dump();
    }
    const std::string tankwise = target.SeenPath(target.buildDir + "/gauges/Tankwise.gau");
    const nlohmann::json loaded = fsim.Answer("load " + tankwise);
    ASSERT_EQ(loaded.value("gauge", ""), "Vk.Tankwise") << loaded.dump();
    Click(fsim, 105, 192);  // the fuel-on-board page
  }

  void Click(Fsim& fsim, int x, int y) {
    const nlohmann::json answer =
        fsim.Answer("click Tankwise " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_TRUE(answer.value("hit", false)) << answer.dump();
  }
  void ClickLeftTransfer(Fsim& fsim) { Click(fsim, 95, 235); }

  std::int64_t Level(Fsim& fsim, std::uint32_t offset) {
    const nlohmann::json answer = fsim.Answer("peek " + std::to_string(offset) + " s32");
    return answer.value("value", std::int64_t{-1});
  }

  // The readout and the transfer lamp after one more update.
  std::pair<std::string, double> Show(Fsim& fsim) {
    fsim.Answer("update");
    const nlohmann::json state = fsim.Answer("state");
    const nlohmann::json& elements = state.at("elements");
    if (elements.size() != 9) {
      ADD_FAILURE() << state.dump();
      return {};
    }
    return {elements[1].value("text", "?"), elements[3].value("value", 99.0)};
  }

  const Target& target = Target::FromEnvironment();
  TempDir simDir;
  TempDir folder;
};

// In flight 2000 m above the ground every update lowers both left tanks by one step, and the
// fuel on board falls with them.
TEST_P(TransferE2eTest, InFlightTheLeftSwitchDumpsTheLeftTanks) {
  Fsim fsim(target, simDir.path());
  for (const char* line : {"var 0x3C 0", "var 0x49 2300", "var 0x02 76800"}) fsim.Answer(line);
  LoadTwin(fsim);
  const TankTable& table = GetParam();
  EXPECT_EQ(Show(fsim).first, " 7500 Gal");
  ASSERT_EQ(Level(fsim, table.leftMainLevel), kHalfFull);

  ClickLeftTransfer(fsim);
  fsim.Answer("update 10");
  const std::int64_t dumped = kHalfFull - 10 * kLevelStep;
  EXPECT_EQ(Level(fsim, table.leftMainLevel), dumped);
  EXPECT_EQ(Level(fsim, table.leftAuxLevel), dumped);

  ClickLeftTransfer(fsim);  // off: no more steps
  const auto [text, transferLamp] = Show(fsim);
  const auto gallons = static_cast<int>(15000.0 * static_cast<double>(dumped) / 8388608.0);
  EXPECT_EQ(gallons, 7472);
  EXPECT_EQ(text, " " + std::to_string(gallons) + " Gal");
  EXPECT_EQ(transferLamp, kDark);
}

INSTANTIATE_TEST_SUITE_P(BothTables, TransferE2eTest, testing::Values(kFs98Main, kFs6Main),
                         test_support::CaseName());

class RefuelE2eTest : public TransferE2eTest {};

// On the ground with the engines stopped the auxiliary tank fills first, then the main tank,
// both to the ceiling, and the transfer ends by itself with the stop tone.
TEST_P(RefuelE2eTest, OnTheGroundTheLeftSwitchFillsTheLeftTanksToTheCeiling) {
  Fsim fsim(target, simDir.path());
  LoadTwin(fsim);
  const TankTable& table = GetParam();
  const std::int64_t mainStart = kLevelCeiling - 5 * kLevelStep;
  const std::int64_t auxStart = kLevelCeiling - 3 * kLevelStep;
  fsim.Answer("poke " + std::to_string(table.leftMainLevel) + " s32 " + std::to_string(mainStart));
  fsim.Answer("poke " + std::to_string(table.leftAuxLevel) + " s32 " + std::to_string(auxStart));
  Show(fsim);  // the used-fuel reference is already set; the readout shows the new fuel

  ClickLeftTransfer(fsim);
  EXPECT_EQ(Show(fsim).second, kLit);
  EXPECT_EQ(Level(fsim, table.leftAuxLevel), auxStart + kLevelStep) << "the auxiliary first";
  EXPECT_EQ(Level(fsim, table.leftMainLevel), mainStart);

  const bool taped = !target.windows;  // fsim.exe has no software sound device
  const std::string tape = folder.File("refuel.tape.wav");
  if (taped) {
    ASSERT_EQ(fsim.Answer("tape " + tape).value("tape", ""), tape);
  }
  fsim.Answer("update 10");
  EXPECT_EQ(Level(fsim, table.leftAuxLevel), kLevelCeiling);
  EXPECT_EQ(Level(fsim, table.leftMainLevel), kLevelCeiling);
  const auto [text, transferLamp] = Show(fsim);
  EXPECT_EQ(transferLamp, kDark) << "ended by itself";
  EXPECT_EQ(text, "14999 Gal") << "one unit below full in 15000 gallons of tank";
  if (!taped) return;
  fsim.Answer("tape off");
  const std::vector<std::int16_t> samples = test_support::WaveSamples(tape);
  std::size_t sounding = 0;
  for (const std::int16_t sample : samples) sounding += sample != 0 ? 1 : 0;
  EXPECT_GT(sounding, 1000u) << "the stop tone, the only sound after the click";
}

INSTANTIATE_TEST_SUITE_P(BothTables, RefuelE2eTest, testing::Values(kFs98Main, kFs6Main),
                         test_support::CaseName());

}  // namespace
}  // namespace merrow::e2e
