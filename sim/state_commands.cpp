/*
 * Carries out the script commands that read, set and watch the simulator's offset space, turning
 * arguments into bytes and bytes into JSON. One table of value types decides both directions:
 * `poke` encodes its text by the type's kind and size, and `peek` decodes with the same entry.
 * `peek`, `poke` and `version` finish parsing and reach the state before they add to the answer,
 * so a bad argument or range throws with nothing half written. Pokes are not logged, so `writes`
 * and `wait-write` report only what clients wrote.
 */
#include "sim/state_commands.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/little_endian.h"
#include "sim/wait.h"

namespace merrow::sim {
namespace {

enum class ValueKind { kUnsigned, kSigned, kFloat, kText, kHex };

struct ValueType {
  std::string_view name;
  ValueKind kind;
  std::uint32_t sizeBytes;  // 0 for the types whose length varies
};

// Integer types must stay below 8 bytes: EncodeInteger shifts by the type's width in bits and
// keeps its range in a signed 64-bit value.
constexpr std::array<ValueType, 9> kValueTypes = {{
    {"u8", ValueKind::kUnsigned, 1},
    {"u16", ValueKind::kUnsigned, 2},
    {"u32", ValueKind::kUnsigned, 4},
    {"s8", ValueKind::kSigned, 1},
    {"s16", ValueKind::kSigned, 2},
    {"s32", ValueKind::kSigned, 4},
    {"f64", ValueKind::kFloat, 8},
    {"str", ValueKind::kText, 0},
    {"hex", ValueKind::kHex, 0},
}};

// Matches the name exactly, case included. The reference points into the static table, so it stays
// valid after the call.
const ValueType& FindType(const std::string& name) {
  for (const ValueType& type : kValueTypes) {
    if (type.name == name) return type;
  }
  throw CommandError("unknown type \"" + name + "\" (u8 u16 u32 s8 s16 s32 f64 str hex)");
}

// Checks only where the range starts. A range that starts inside the space and runs past its end
// is refused by SimState with std::out_of_range.
std::uint32_t ParseOffset(const std::string& text) {
  const std::uint32_t offset = ParseNumber(text);
  if (offset >= kOffsetSpaceBytes) {
    throw CommandError("offset " + text + " lies outside the offset space (0x0000 to 0xFFFF)");
  }
  return offset;
}

std::string Hex32(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

// Keeps memory order, so the u16 0x1234 shows as "3412".
std::string HexDigits(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes bare digit pairs in memory order, high digit first: "0F3c" gives 0x0F, 0x3C. A "0x" prefix
// is refused, since x is no digit, and empty text gives no bytes.
std::vector<std::uint8_t> ParseHexBytes(const std::string& text) {
  if (text.size() % 2 != 0) throw CommandError("\"" + text + "\" has an odd number of hex digits");
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigitValue(text[i]);
    const int low = HexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) throw CommandError("\"" + text + "\" is not hex digits");
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

std::vector<std::uint8_t> EncodeInteger(const ValueType& type, const std::string& text) {
  const std::uint32_t bits = 8 * type.sizeBytes;
  // The shift is made in 64 bits because a 4-byte type shifts by 32, the full width of a 32-bit
  // operand.
  const auto unsignedMax = static_cast<std::int64_t>((std::uint64_t{1} << bits) - 1);
  std::int64_t value = 0;
  // Hexadecimal text is taken as a bit pattern even for signed types: s16 accepts 0xFFFF and
  // stores FF FF, which peeks as -1, while decimal 65535 is out of range.
  const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (type.kind == ValueKind::kUnsigned || hexadecimal) {
    value = ParseInteger(text, 0, unsignedMax);
  } else {
    // For s16, 65535 / 2 = 32767, which gives the range -32768 to 32767.
    const std::int64_t signedMax = unsignedMax / 2;
    value = ParseInteger(text, -signedMax - 1, signedMax);
  }
  std::vector<std::uint8_t> bytes(type.sizeBytes);
  platform::StoreLittleEndian(static_cast<std::uint64_t>(value), bytes.data(), bytes.size());
  return bytes;
}

std::vector<std::uint8_t> EncodeValue(const ValueType& type, const Command& command) {
  switch (type.kind) {
    case ValueKind::kUnsigned:
    case ValueKind::kSigned:
      ExpectArgCount(command, 3, 3);
      return EncodeInteger(type, command.args[2]);
    case ValueKind::kFloat: {
      ExpectArgCount(command, 3, 3);
      std::vector<std::uint8_t> bytes(8);
      platform::StoreLittleEndian(std::bit_cast<std::uint64_t>(ParseDouble(command.args[2])),
                                  bytes.data(), bytes.size());
      return bytes;
    }
    case ValueKind::kText: {
      // Everything after the offset and type is the value, so a string may contain spaces and no
      // argument count is checked.
      const std::string text = RestAfterArgs(command, 2);
      std::vector<std::uint8_t> bytes(text.begin(), text.end());
      // The terminating zero is written too, so a short string poked over a longer one ends where
      // it should. It takes one byte more than the text.
      bytes.push_back(0);
      return bytes;
    }
    case ValueKind::kHex:
      ExpectArgCount(command, 3, 3);
      return ParseHexBytes(command.args[2]);
  }
  throw CommandError("unknown type");
}

void WriteValue(const ValueType& type, const std::vector<std::uint8_t>& bytes, JsonWriter& json) {
  // Types of varying length skip the load, since their bytes may not fit in 64 bits.
  const std::uint64_t raw =
      type.sizeBytes == 0 ? 0 : platform::LoadLittleEndian(bytes.data(), bytes.size());
  switch (type.kind) {
    case ValueKind::kUnsigned:
      json.Int(static_cast<std::int64_t>(raw));
      return;
    case ValueKind::kSigned: {
      // Moves the value's sign bit up to bit 63, so that the arithmetic shift back copies it
      // downwards: for s16, 0xFFFE goes up and down by 48 bits and becomes -2.
      const std::uint32_t unusedBits = 64 - 8 * type.sizeBytes;
      json.Int(static_cast<std::int64_t>(raw << unusedBits) >> unusedBits);
      return;
    }
    case ValueKind::kFloat:
      json.Double(std::bit_cast<double>(raw));
      return;
    case ValueKind::kText: {
      std::string text;
      // Stops at the first zero; without one, the whole length peeked becomes the text.
      for (std::uint8_t byte : bytes) {
        if (byte == 0) break;
        text += static_cast<char>(byte);
      }
      json.String(text);
      return;
    }
    case ValueKind::kHex:
      json.String(HexDigits(bytes));
      return;
  }
}

void Peek(SimState& state, const Command& command, JsonWriter& json) {
  ExpectArgCount(command, 2, 3);
  const std::uint32_t offset = ParseOffset(command.args[0]);
  const ValueType& type = FindType(command.args[1]);
  std::uint32_t length = type.sizeBytes;
  // Only `str` and `hex` take a length, and they must have one.
  if (type.sizeBytes == 0) {
    if (command.args.size() < 3) throw CommandError(std::string(type.name) + " needs a length");
    length = ParseNumber(command.args[2]);
  } else if (command.args.size() == 3) {
    throw CommandError(std::string(type.name) + " takes no length");
  }
  const std::vector<std::uint8_t> bytes = state.Read(offset, length);
  json.String(HexOffset(offset)).Key("type").String(type.name).Key("value");
  WriteValue(type, bytes, json);
}

void Poke(SimState& state, const Command& command, JsonWriter& json) {
  // Only the lower bound is checked here; EncodeValue knows how many arguments the type allows.
  if (command.args.size() < 2) throw CommandError("takes OFFSET TYPE VALUE");
  const std::uint32_t offset = ParseOffset(command.args[0]);
  const ValueType& type = FindType(command.args[1]);
  state.Poke(offset, EncodeValue(type, command));
  json.String(HexOffset(offset)).Key("ok").Bool(true);
}

void Version(SimState& state, const Command& command, JsonWriter& json) {
  ExpectArgCount(command, 2, 2);
  const std::uint32_t server = ParseNumber(command.args[0]);
  const std::uint32_t simulator = ParseNumber(command.args[1]);
  std::vector<std::uint8_t> bytes(8);
  platform::StoreLittleEndian(server, bytes.data(), 4);
  platform::StoreLittleEndian(simulator, bytes.data() + 4, 4);
  // Both words go in one Poke, so no client reads the new server version beside the old simulator
  // version. Clients cannot write these offsets themselves.
  state.Poke(0x3304, bytes);
  json.String(Hex32(server)).Key("sim").String(Hex32(simulator)).Key("ok").Bool(true);
}

// Empties the log as it reports it, so each write appears in one answer only.
void Writes(SimState& state, const Command& command, JsonWriter& json) {
  ExpectArgCount(command, 0, 0);
  json.BeginArray();
  for (const LoggedWrite& write : state.TakeWrites()) {
    json.BeginObject()
        .Key("offset")
        .String(HexOffset(write.offset))
        .Key("size")
        .Int(static_cast<std::int64_t>(write.bytes.size()))
        .Key("hex")
        .String(HexDigits(write.bytes))
        .EndObject();
  }
  json.EndArray();
}

void WaitWrite(SimState& state, const std::atomic<bool>& stopRequested, const Command& command,
               JsonWriter& json) {
  ExpectArgCount(command, 2, 2);
  const std::uint32_t offset = ParseOffset(command.args[0]);
  const auto timeout = ParseWaitSeconds(command.args[1]);
  // Also moves the state's wait cursor, whatever the result: writes made before this returns do
  // not satisfy the next `wait-write`, even at another offset.
  const bool written = state.WaitForWrite(offset, timeout, &stopRequested);
  json.String(HexOffset(offset)).Key("ok").Bool(written);
  // Tells a wait cut short by a stop from a plain time-out. A write that was seen is reported as
  // ok even if a stop was requested as well.
  if (!written && stopRequested.load()) json.Key("interrupted").Bool(true);
}

}  // namespace

// The handlers keep references to the state and the stop flag, so both must outlive the script's
// use of these commands.
void AddStateCommands(Script& script, SimState& state, const std::atomic<bool>& stopRequested) {
  script.Add("peek", [&state](const Command& c, JsonWriter& json) { Peek(state, c, json); });
  script.Add("poke", [&state](const Command& c, JsonWriter& json) { Poke(state, c, json); });
  script.Add("version", [&state](const Command& c, JsonWriter& json) { Version(state, c, json); });
  script.Add("writes", [&state](const Command& c, JsonWriter& json) { Writes(state, c, json); });
  script.Add("wait-write", [&state, &stopRequested](const Command& c, JsonWriter& json) {
    WaitWrite(state, stopRequested, c, json);
  });
}

}  // namespace merrow::sim
