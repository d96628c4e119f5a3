/*
 * Registers five script commands that read, set, drain or wait on one shared SimState and answer
 * through a JsonWriter. Each handler checks and parses its arguments before it touches the state,
 * so a refused command changes nothing. For peek and poke, the type named in the command decides
 * how bytes and text are turned into each other.
 */
#include "sim/model/state_commands.h"

#include <fmt/format.h>

#include "formats/little_endian.h"
#include "link/offset_value.h"
#include "sim/script/wait.h"

namespace merrow::sim {
namespace {

using link::OffsetValueKind;
using link::OffsetValueType;

std::uint32_t ParseOffset(const std::string& text) {
  return link::ParseOffset(text, kOffsetSpaceBytes);
}

// There is no default: a kind without a case writes nothing and would leave Peek's "value" key
// without a value, so a new kind needs a case here.
void WriteValue(const OffsetValueType& type, const std::vector<std::uint8_t>& bytes,
                JsonWriter& json) {
  switch (type.kind) {
    case OffsetValueKind::kUnsigned:
    case OffsetValueKind::kSigned:
      json.Int(link::DecodeInteger(type, bytes));
      return;
    case OffsetValueKind::kFloat:
      json.Double(link::DecodeNumber(type, bytes));
      return;
    case OffsetValueKind::kText:
      json.String(link::DecodeText(bytes));
      return;
    case OffsetValueKind::kHex:
      json.String(link::HexDigits(bytes));
      return;
  }
}

void Peek(SimState& state, const Command& command, JsonWriter& json) {
  ExpectArgCount(command, 2, 3);
  const std::uint32_t offset = ParseOffset(command.args[0]);
  const OffsetValueType& type = link::FindOffsetValueType(command.args[1]);
  std::uint32_t length = type.sizeBytes;
  // A size of 0 marks a type whose length the caller must give: "peek 0x3304 hex 8" reads 8 bytes,
  // "peek 0x3304 u32" the type's own 4, and "peek 0x3304 u32 4" is refused.
  if (type.sizeBytes == 0) {
    if (command.args.size() < 3) throw CommandError(std::string(type.name) + " needs a length");
    length = link::ParseNumber(command.args[2]);
  } else if (command.args.size() == 3) {
    throw CommandError(std::string(type.name) + " takes no length");
  }
  const std::vector<std::uint8_t> bytes = state.Read(offset, length);
  json.String(HexOffset(offset)).Key("type").String(type.name).Key("value");
  WriteValue(type, bytes, json);
}

void Poke(SimState& state, const Command& command, JsonWriter& json) {
  // Only a lower bound, enough for the two arguments read next: text may hold blanks, so "poke
  // 0x3304 str a b" has four arguments but one value, "a b".
  if (command.args.size() < 2) throw CommandError("takes OFFSET TYPE VALUE");
  const std::uint32_t offset = ParseOffset(command.args[0]);
  const OffsetValueType& type = link::FindOffsetValueType(command.args[1]);
  std::string value;
  if (type.kind == OffsetValueKind::kText) {
    value = RestAfterArgs(command, 2);
  } else {
    ExpectArgCount(command, 3, 3);
    value = command.args[2];
  }
  state.Poke(offset, link::EncodeOffsetValue(type, value));
  json.String(HexOffset(offset)).Key("ok").Bool(true);
}

void Version(SimState& state, const Command& command, JsonWriter& json) {
  ExpectArgCount(command, 2, 2);
  const std::uint32_t server = link::ParseNumber(command.args[0]);
  const std::uint32_t simulator = link::ParseNumber(command.args[1]);
  // Both words go in with one Poke, low byte first: "version 1 2" stores 01 00 00 00 02 00 00 00,
  // the second word landing at 0x3308.
  std::vector<std::uint8_t> bytes(8);
  formats::StoreLittleEndian(server, bytes.data(), 4);
  formats::StoreLittleEndian(simulator, bytes.data() + 4, 4);
  state.Poke(0x3304, bytes);
  json.String(fmt::format("0x{:08X}", server))
      .Key("sim")
      .String(fmt::format("0x{:08X}", simulator))
      .Key("ok")
      .Bool(true);
}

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
        .String(link::HexDigits(write.bytes))
        .EndObject();
  }
  json.EndArray();
}

void WaitWrite(SimState& state, const std::atomic<bool>& stopRequested, const Command& command,
               JsonWriter& json) {
  ExpectArgCount(command, 2, 2);
  const std::uint32_t offset = ParseOffset(command.args[0]);
  const auto timeout = ParseWaitSeconds(command.args[1]);
  const bool written = state.WaitForWrite(offset, timeout, &stopRequested);
  json.String(HexOffset(offset)).Key("ok").Bool(written);
  // A plain timeout answers ok false alone, and a stop adds interrupted. A write that was seen
  // wins, even if a stop has been requested by then.
  if (!written && stopRequested.load()) json.Key("interrupted").Bool(true);
}

}  // namespace

// The commands keep references to state and stopRequested, so both must outlive their use by the
// script; afterPoke is copied.
void AddStateCommands(Script& script, SimState& state, const std::atomic<bool>& stopRequested,
                      std::function<void()> afterPoke) {
  script.Add("peek", "peek OFFSET TYPE [LEN]: shows a value of the offset space",
             CommandLocking::kUnderLock,
             [&state](const Command& c, JsonWriter& json) { Peek(state, c, json); });
  script.Add("poke", "poke OFFSET TYPE VALUE: sets a value, not logged as a client write",
             CommandLocking::kUnderLock, [&state, afterPoke](const Command& c, JsonWriter& json) {
               Poke(state, c, json);
               // Skipped when Poke throws, and run under the same lock as the poke. The test is
               // needed because calling an empty std::function throws.
               if (afterPoke) afterPoke();
             });
  script.Add("version", "version SERVER SIM: sets the version words at 0x3304 and 0x3308",
             CommandLocking::kUnderLock,
             [&state](const Command& c, JsonWriter& json) { Version(state, c, json); });
  script.Add("writes", "writes: every client write since the last writes",
             CommandLocking::kUnderLock,
             [&state](const Command& c, JsonWriter& json) { Writes(state, c, json); });
  // Runs without the lock, which a wait would otherwise hold for up to its whole timeout.
  script.Add("wait-write", "wait-write OFFSET SECONDS: waits for a client write covering OFFSET",
             CommandLocking::kWithoutLock,
             [&state, &stopRequested](const Command& c, JsonWriter& json) {
               WaitWrite(state, stopRequested, c, json);
             });
}

}  // namespace merrow::sim
