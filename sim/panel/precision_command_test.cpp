/*
 * Runs the command through a Script and checks its answer, the stored setting and that the calling
 * thread's own x87 control word is unchanged afterwards.
 */
#include "sim/panel/precision_command.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fpu_precision.h"
#include "sim/panel/module_precision.h"

namespace merrow::sim {
namespace {

using platform::X87Precision;

TEST(PrecisionCommand, SetsThePrecisionTheModulesAreCalledWithAndKeepsFsimsOwn) {
  const std::uint16_t ownWord = platform::X87ControlWord();
  Script script;
  AddPrecisionCommand(script);
#if defined(__i386__)
  // On 32-bit x86 the answer follows the request. Elsewhere it stays 53, although the setting
  // itself still stores 24 or 64.
  const std::string single = "24";
  const std::string extended = "64";
#else
  const std::string single = "53";
  const std::string extended = "53";
#endif
  EXPECT_EQ(script.RunLine("fpu-precision 24"), R"({"fpu-precision": )" + single + "}");
  EXPECT_EQ(panel::ModulePrecision().load(), X87Precision::Single24);
  EXPECT_EQ(platform::X87ControlWord(), ownWord);
  {
    // Runs the command inside a module call, so its own ModuleCall is nested; both must unwind to
    // the original word.
    const panel::ModuleCall call;
    EXPECT_EQ(script.RunLine("fpu-precision 64"), R"({"fpu-precision": )" + extended + "}");
  }
  EXPECT_EQ(platform::X87ControlWord(), ownWord);
  EXPECT_EQ(script.RunLine("fpu-precision 53"), R"({"fpu-precision": 53})");
  EXPECT_EQ(panel::ModulePrecision().load(), X87Precision::Double53);
}

TEST(PrecisionCommand, RefusesOtherPrecisions) {
  Script script;
  AddPrecisionCommand(script);
  for (const char* line : {"fpu-precision", "fpu-precision 32", "fpu-precision 53 64"}) {
    EXPECT_NE(script.RunLine(line).find(R"("error")"), std::string::npos) << line;
  }
  // The setting outlives a Script. The test above leaves it at 53, and refused lines must not
  // change it.
  EXPECT_EQ(panel::ModulePrecision().load(), X87Precision::Double53);
}

}  // namespace
}  // namespace merrow::sim
