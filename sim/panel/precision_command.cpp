/*
 * Registers a script command that parses a precision, a rounding and exception masks into one word
 * of control bits and stores it where module calls take their setting from. All arguments are
 * parsed before the store, so a refused command leaves the earlier setting alone. The answer is no
 * echo of the arguments: the command enters a module call, reads the control word there and
 * decodes it.
 */
#include "sim/panel/precision_command.h"

#include <cstdint>
#include <cstdio>

#include "platform/fpu_precision.h"
#include "sim/panel/module_precision.h"

namespace merrow::sim {

namespace {

using platform::X87Precision;
using platform::X87Rounding;

struct RoundingName {
  X87Rounding rounding;
  const char* name;
};

// Searched by name when parsing and by value when answering. Names must match exactly, so "Down"
// is refused.
constexpr RoundingName kRoundingNames[] = {{X87Rounding::Nearest, "nearest"},
                                           {X87Rounding::Down, "down"},
                                           {X87Rounding::Up, "up"},
                                           {X87Rounding::Zero, "zero"}};

X87Precision PrecisionOf(const std::string& bits) {
  if (bits == "24") return X87Precision::Single24;
  if (bits == "53") return X87Precision::Double53;
  if (bits == "64") return X87Precision::Extended64;
  throw CommandError("\"" + bits + "\" is not 24, 53 or 64");
}

X87Rounding RoundingOf(const std::string& name) {
  for (const RoundingName& known : kRoundingNames) {
    if (name == known.name) return known.rounding;
  }
  throw CommandError("\"" + name + "\" is not nearest, down, up or zero");
}

// Callers must test for -1, the mark of a character that is no hexadecimal digit, before using the
// result.
int HexDigit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// "0x3f": the control word's six exception mask bits, in one or two hexadecimal digits.
std::uint16_t ExceptionMasksOf(const std::string& text) {
  // Built once because the shape, digit and range checks below all refuse with the same text.
  const CommandError refused("\"" + text +
                             "\" is not the six exception mask bits as hexadecimal, 0x00 to 0x3f");
  // The size is tested first, so both prefix characters exist when they are read. "0x" is too
  // short and "0x03f" too long, though the latter's value would fit.
  if (text.size() < 3 || text.size() > 4 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    throw refused;
  }
  int value = 0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) throw refused;
    // For "0x3e" this gives 3 * 16 + 14 = 62. Two digits reach 255 at most, so the sum cannot
    // overflow.
    value = value * 16 + digit;
  }
  // Two digits can still say more than six bits: 0x40 is 64, one above the top.
  if (value > platform::kX87ExceptionMask) throw refused;
  return static_cast<std::uint16_t>(value);
}

const char* RoundingNameOf(X87Rounding rounding) {
  for (const RoundingName& known : kRoundingNames) {
    if (known.rounding == rounding) return known.name;
  }
  // The answer for a value the table does not hold.
  return "nearest";
}

}  // namespace

void AddPrecisionCommand(Script& script) {
  script.Add(
      "fpu-precision",
      "fpu-precision 24|53|64 [nearest|down|up|zero [EXCEPTIONS]]: the x87 precision, "
      "rounding and exception masks (hexadecimal, 0x3f all masked) the panel host calls "
      "the modules with",
      CommandLocking::kUnderLock, [](const Command& command, JsonWriter& json) {
        // Must come first: args[0] is read without a check of its own, while the other two are
        // read only if present.
        ExpectArgCount(command, 1, 3);
        const X87Precision precision = PrecisionOf(command.args[0]);
        const X87Rounding rounding =
            command.args.size() > 1 ? RoundingOf(command.args[1]) : X87Rounding::Nearest;
        const std::uint16_t masks = command.args.size() > 2 ? ExceptionMasksOf(command.args[2])
                                                            : platform::kX87ExceptionMask;
        // The parts occupy separate bits of the control word, so OR joins them: 24, zero and 0x3e
        // give 0x0000 | 0x0C00 | 0x003E = 0x0C3E.
        panel::ModuleComputeBits().store(static_cast<std::uint16_t>(
            static_cast<std::uint16_t>(precision) | static_cast<std::uint16_t>(rounding) | masks));
        std::uint16_t word = 0;
        {
          // Held just long enough to read the word, so that fsim has its own back before the
          // answer is written.
          const panel::ModuleCall call;
          word = platform::X87ControlWord();
        }
        switch (static_cast<X87Precision>(word & platform::kX87PrecisionMask)) {
          case X87Precision::Single24:
            json.Int(24);
            break;
          case X87Precision::Extended64:
            json.Int(64);
            break;
          default:
            json.Int(53);
            break;
        }
        // The mask leaves two digits at most, so "0x3f" and its terminator fit. The digits come
        // out in lower case however they were typed.
        char shownMasks[8];
        std::snprintf(shownMasks, sizeof shownMasks, "0x%02x",
                      static_cast<unsigned>(word & platform::kX87ExceptionMask));
        json.Key("rounding")
            .String(RoundingNameOf(static_cast<X87Rounding>(word & platform::kX87RoundingMask)))
            .Key("exceptions")
            .String(shownMasks);
      });
}

}  // namespace merrow::sim
