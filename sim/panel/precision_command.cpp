/*
 * Adds the script command that sets the precision modules are called with and answers the
 * precision then in force.
 */
#include "sim/panel/precision_command.h"

#include "platform/fpu_precision.h"
#include "sim/panel/module_precision.h"

namespace merrow::sim {

namespace {

using platform::X87Precision;

// Compares the text exactly, so "053" is refused like any other word.
X87Precision PrecisionOf(const std::string& bits) {
  if (bits == "24") return X87Precision::Single24;
  if (bits == "53") return X87Precision::Double53;
  if (bits == "64") return X87Precision::Extended64;
  throw CommandError("\"" + bits + "\" is not 24, 53 or 64");
}

}  // namespace

void AddPrecisionCommand(Script& script) {
  script.Add("fpu-precision",
             "fpu-precision 24|53|64: the x87 precision control the panel host calls the modules with",
             CommandLocking::kUnderLock, [](const Command& command, JsonWriter& json) {
    ExpectArgCount(command, 1, 1);
    const X87Precision precision = PrecisionOf(command.args[0]);
    panel::ModulePrecision().store(precision);
    // Must come after the store, so that it takes up the new setting, and must live through the
    // switch: the answer is measured on the unit while it is in force, not copied from the
    // argument.
    const panel::ModuleCall call;
    switch (platform::CurrentX87Precision()) {
      case X87Precision::Single24:
        json.Int(24);
        break;
      case X87Precision::Extended64:
        json.Int(64);
        break;
      case X87Precision::Double53:
        json.Int(53);
        break;
    }
  });
}

}  // namespace merrow::sim
