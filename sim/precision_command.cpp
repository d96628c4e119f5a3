/*
 * Adds the script command that sets the x87 precision from its one argument and answers with the
 * precision read back from the platform, not with the number asked for.
 */
#include "sim/precision_command.h"

#include "platform/fpu_precision.h"

namespace merrow::sim {

namespace {

int BitsOf(platform::X87Precision precision) {
  switch (precision) {
    case platform::X87Precision::Single24:
      return 24;
    case platform::X87Precision::Double53:
      return 53;
    case platform::X87Precision::Extended64:
      return 64;
  }
  // Reached only for a value outside the three enumerators.
  return 53;
}

}  // namespace

void AddPrecisionCommand(Script& script) {
  script.Add("fpu-precision", [](const Command& command, JsonWriter& json) {
    ExpectArgCount(command, 1, 1);
    const std::string& bits = command.args[0];
    if (bits == "24") {
      platform::SetX87Precision(platform::X87Precision::Single24);
    } else if (bits == "53") {
      platform::SetX87Precision(platform::X87Precision::Double53);
    } else if (bits == "64") {
      platform::SetX87Precision(platform::X87Precision::Extended64);
    } else {
      // The argument is compared as text, so 053 is refused too, and a refused argument leaves the
      // precision as it was.
      throw CommandError("\"" + bits + "\" is not 24, 53 or 64");
    }
    json.Int(BitsOf(platform::CurrentX87Precision()));
  });
}

}  // namespace merrow::sim
