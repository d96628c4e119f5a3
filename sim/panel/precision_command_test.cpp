/*
 * Runs fpu-precision lines through a script and checks three things: the answer, the stored bits
 * and the control word fsim itself keeps. What is answered depends on the platform while what is
 * stored does not, so expected answers go through a helper and expected bits are plain numbers.
 */
#include "sim/panel/precision_command.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fpu_precision.h"
#include "sim/panel/module_precision.h"

namespace merrow::sim {
namespace {

// The answer for the setting the modules are called with; natively that is always the word
// of 8-byte doubles.
std::string Answer(const char* precision, const char* rounding, const char* exceptions) {
#if !defined(__i386__)
  precision = "53";
  rounding = "nearest";
  exceptions = "0x3f";
#endif
  return std::string(R"({"fpu-precision": )") + precision + R"(, "rounding": ")" + rounding +
         R"(", "exceptions": ")" + exceptions + R"("})";
}

class PrecisionCommandTest : public ::testing::Test {
 protected:
  PrecisionCommandTest() { AddPrecisionCommand(script); }
  // The stored bits outlive the script, so without this one test's setting would leak into the
  // next.
  ~PrecisionCommandTest() override { panel::ModuleComputeBits().store(platform::kX87EntryBits); }
  Script script;
};

TEST_F(PrecisionCommandTest, SetsTheWordTheModulesAreCalledWithAndKeepsFsimsOwn) {
  const std::uint16_t ownWord = platform::X87ControlWord();
  // The bits are sums of the parts: 64 down is 0x0300 + 0x0400 + 0x003F = 0x073F. The last line
  // follows one with masks 0x1 and must return to 0x3f, as arguments left out take their defaults
  // and not the earlier setting.
  const struct {
    const char* line;
    std::string answer;
    std::uint16_t bits;
  } cases[] = {
      {"fpu-precision 24", Answer("24", "nearest", "0x3f"), 0x003F},
      {"fpu-precision 64 down", Answer("64", "down", "0x3f"), 0x073F},
      {"fpu-precision 53 up 0x00", Answer("53", "up", "0x00"), 0x0A00},
      {"fpu-precision 24 zero 0x3E", Answer("24", "zero", "0x3e"), 0x0C3E},
      {"fpu-precision 53 nearest 0x1", Answer("53", "nearest", "0x01"), 0x0201},
      {"fpu-precision 53", Answer("53", "nearest", "0x3f"), 0x023F},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(script.RunLine(one.line), one.answer) << one.line;
    EXPECT_EQ(panel::ModuleComputeBits().load(), one.bits) << one.line;
    EXPECT_EQ(platform::X87ControlWord(), ownWord) << one.line;
  }
}

TEST_F(PrecisionCommandTest, ACallIntoAModuleHoldsTheSettingAndGivesFsimItsWordBack) {
  script.RunLine("fpu-precision 64 zero 0x00");
  const std::uint16_t ownWord = platform::X87ControlWord();
  {
    const panel::ModuleCall call;
#if defined(__i386__)
    // 64 bits is 0x0300, zero is 0x0C00 and no exception is masked, which makes 0x0F00.
    EXPECT_EQ(platform::X87ControlWord() & platform::kX87ComputeMask, 0x0F00);
#endif
  }
  EXPECT_EQ(platform::X87ControlWord(), ownWord);
}

TEST_F(PrecisionCommandTest, RefusesWhatIsNoSettingAndKeepsTheOneItHolds) {
  // The refused lines with a valid precision all name 53, so even a partial store would show as a
  // change from 0x043F.
  script.RunLine("fpu-precision 24 down");
  for (const char* line :
       {"fpu-precision", "fpu-precision 32", "fpu-precision 53 64", "fpu-precision 53 Down",
        "fpu-precision 53 down 3f", "fpu-precision 53 down 0x40", "fpu-precision 53 down 0x",
        "fpu-precision 53 down 0x03f", "fpu-precision 53 down 0xg0",
        "fpu-precision 53 down 0x3f extra"}) {
    EXPECT_NE(script.RunLine(line).find(R"("error")"), std::string::npos) << line;
  }
  EXPECT_EQ(panel::ModuleComputeBits().load(), 0x043F);
}

}  // namespace
}  // namespace merrow::sim
