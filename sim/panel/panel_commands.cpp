/*
 * Connects the script's text commands to a PanelHost and writes the answers as JSON.
 * AddPanelCommands registers one handler per command; a handler checks and parses its words, calls
 * the host, and then writes its result. Bad input is reported by throwing CommandError, and
 * Rethrown turns the errors of the host and of PNG writing into the same type. Paths may contain
 * blanks, so load and render work on the raw rest of the line and cut numbers off its end.
 */
#include "sim/panel/panel_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "sim/panel/element_kinds.h"
#include "sim/render/png.h"

namespace merrow::sim::panel {
namespace {

// With -kLargestCoordinate - 1 as the lower bound, coordinates run from -32768 to 32767.
constexpr std::int64_t kLargestCoordinate = 32767;
// This cap and the next fit an int, so the casts in Update and Mouse lose nothing.
constexpr std::int64_t kMostCycles = 1000000;
constexpr std::int64_t kMostRepeats = 100000;

// Uses the same parser and range as Coordinate, so a word accepted here converts there without an
// error. A word such as 40000 is no coordinate and stays part of the path.
bool IsInteger(const std::string& text) {
  try {
    ParseInteger(text, -kLargestCoordinate - 1, kLargestCoordinate);
    return true;
  } catch (const CommandError&) {
    return false;
  }
}

// Written as a whole number, whatever its size: "render FILE.png 40000" is a scale out of
// range, not a file named "FILE.png 40000".
bool LooksLikeInteger(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  // At least one digit must follow the prefix; a bare "0x" goes on to the decimal test and fails
  // there at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
  }
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Lets Render tell a fractional scale such as 2.5, which it refuses, from the last word of a file
// name.
bool IsDecimalNumber(const std::string& text) {
  try {
    ParseDouble(text);
    return true;
  } catch (const CommandError&) {
    return false;
  }
}

std::int32_t Coordinate(const std::string& text) {
  return static_cast<std::int32_t>(ParseInteger(text, -kLargestCoordinate - 1, kLargestCoordinate));
}

// The rest of the line without its last count words.
std::string WithoutLastWords(std::string text, int count) {
  // Works from the end so that blanks inside the path survive: "my gauge.gau 5 6" without 2 words
  // is "my gauge.gau". A count of 0 only trims trailing blanks, and asking for more words than
  // there are leaves an empty text.
  const auto trimBlanks = [&text] {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  };
  trimBlanks();
  for (int i = 0; i < count; ++i) {
    while (!text.empty() && text.back() != ' ' && text.back() != '\t') text.pop_back();
    trimBlanks();
  }
  return text;
}

std::string EventText(std::uint32_t eventId) {
  // The longest result, "0x" with eight digits and the terminating zero, takes 11 characters.
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(eventId));
  return text;
}

// Runs work and passes its result on. The three error types below become a CommandError with the
// same message; other exceptions leave unchanged.
template <typename Work>
auto Rethrown(Work work) {
  try {
    return work();
  } catch (const PanelError& error) {
    throw CommandError(error.what());
  } catch (const std::invalid_argument& error) {
    throw CommandError(error.what());
  } catch (const render::PngError& error) {
    throw CommandError(error.what());
  }
}

}  // namespace

// Adds keys to an object that is already open; Load calls it after writing the module's name.
void WritePlacement(const PlacedModule& placed, JsonWriter& json) {
  json.Key("gauge")
      .String(placed.gaugeName)
      .Key("x")
      .Int(placed.place.x)
      .Key("y")
      .Int(placed.place.y)
      .Key("width")
      .Int(placed.size.x)
      .Key("height")
      .Int(placed.size.y);
}

namespace {

void Load(PanelHost& host, const Command& command, JsonWriter& json) {
  if (command.args.empty()) throw CommandError("takes a module path and an optional X Y");
  std::string path = command.rest;
  std::optional<gauge::PixelPoint> place;
  const std::size_t count = command.args.size();
  // Three words are needed so that one is left for the path, and both last words must be
  // coordinates. "load a.gau 5" therefore looks for a file named "a.gau 5", and place stays empty
  // for the host to choose.
  if (count >= 3 && IsInteger(command.args[count - 1]) && IsInteger(command.args[count - 2])) {
    place =
        gauge::PixelPoint{Coordinate(command.args[count - 2]), Coordinate(command.args[count - 1])};
    path = WithoutLastWords(path, 2);
  } else {
    path = WithoutLastWords(path, 0);
  }
  const PlacedModule placed = Rethrown([&] { return host.Load(path, place); });
  json.String(placed.name);
  WritePlacement(placed, json);
}

void Update(PanelHost& host, const Command& command, JsonWriter& json) {
  ExpectArgCount(command, 0, 1);
  // A count of 0 is accepted and reaches the host as 0 cycles.
  const auto cycles =
      static_cast<int>(command.args.empty() ? 1 : ParseInteger(command.args[0], 0, kMostCycles));
  Rethrown([&] {
    host.Update(cycles);
    return 0;
  });
  json.Int(cycles);
}

void WriteTokenValue(std::uint32_t token, const TokenValue& value, JsonWriter& json) {
  json.String(TokenText(token));
  // The encoding decides the key, so a reader can tell a BCD word from a plain number.
  if (value.encoding == TokenEncoding::kBcd) {
    json.Key("bcd").String(HexOffset(value.bcd));
  } else {
    json.Key("value").Double(value.number);
  }
}

void Var(PanelHost& host, const Command& command, JsonWriter& json) {
  ExpectArgCount(command, 1, 2);
  const std::uint32_t token = ParseNumber(command.args[0]);
  if (command.args.size() == 2) {
    const std::string& text = command.args[1];
    // Null for a token that is not found; its value is then handled as a plain number.
    const TokenInfo* info = FindToken(token);
    Rethrown([&] {
      // BCD tokens take a whole word, so a frequency written as 12.5 is an error here. For other
      // tokens an x marks hexadecimal, limited to 32 bits with either sign, and the rest is read
      // as a decimal number.
      if (info != nullptr && info->encoding == TokenEncoding::kBcd) {
        host.variables().SetBcd(token, ParseNumber(text));
      } else if (text.find_first_of("xX") != std::string::npos) {
        host.variables().SetNumber(
            token, static_cast<double>(ParseInteger(text, -0xFFFFFFFFLL, 0xFFFFFFFFLL)));
      } else {
        host.variables().SetNumber(token, ParseDouble(text));
      }
      return 0;
    });
  }
  // Reads the value back from the host, so setting and showing share one answer and a set reports
  // what was stored.
  WriteTokenValue(token, host.variables().Get(token), json);
}

void Fail(PanelHost& host, const Command& command, JsonWriter& json) {
  ExpectArgCount(command, 2, 2);
  // This range is wider than the keys the host knows: 2 passes here and is refused by Set.
  const auto key = static_cast<std::int32_t>(ParseInteger(command.args[0], 0, 0xFFFF));
  const std::string& state = command.args[1];
  if (state != "on" && state != "off") throw CommandError("\"" + state + "\" is not on or off");
  Rethrown([&] {
    host.failures().Set(key, state == "on");
    return 0;
  });
  json.Int(key).Key("on").Bool(state == "on");
}

void Mouse(PanelHost& host, MouseAction action, const Command& command, JsonWriter& json) {
  const bool hold = action == MouseAction::kHold;
  // Only hold takes a fourth word, the repeats; for click and drag the count passed on is 0.
  ExpectArgCount(command, hold ? 4 : 3, hold ? 4 : 3);
  const gauge::PixelPoint point{Coordinate(command.args[1]), Coordinate(command.args[2])};
  const auto repeats = static_cast<int>(hold ? ParseInteger(command.args[3], 0, kMostRepeats) : 0);
  const MouseResult result =
      Rethrown([&] { return host.Mouse(command.args[0], action, point, repeats); });
  json.String(command.args[0])
      .Key("hit")
      .Bool(result.hit)
      .Key("cursor")
      .Int(static_cast<std::int32_t>(result.cursor))
      .Key("events")
      .Int(result.events);
}

void Keys(PanelHost& host, const Command& command, JsonWriter& json) {
  ExpectArgCount(command, 0, 0);
  // Must be read before Take, after which the count starts again from zero.
  const std::uint64_t dropped = host.keyEvents().dropped();
  json.BeginArray();
  for (const KeyEvent& event : host.keyEvents().Take()) {
    json.BeginObject()
        .Key("event")
        .String(EventText(event.eventId))
        .Key("value")
        .Int(event.value)
        .EndObject();
  }
  json.EndArray();
  // Present only after a loss, so the usual answer has just the list.
  if (dropped > 0) json.Key("dropped").Int(static_cast<std::int64_t>(dropped));
}

// render FILE.png [SCALE]: a last word that is a whole number is the scale.
void Render(PanelHost& host, platform::Files& files, const Command& command, JsonWriter& json) {
  std::string path = WithoutLastWords(command.rest, 0);
  int scale = 1;
  // Refers to path only when there are no arguments; the block below, which changes path, is then
  // not entered.
  const std::string& last = command.args.empty() ? path : command.args.back();
  // With a single word, that word is the file, so "render 3" writes a file named 3.
  // LooksLikeInteger ignores the size, which lets 40000 reach ParseInteger and fail as a scale out
  // of range.
  if (command.args.size() >= 2 && (LooksLikeInteger(last) || IsDecimalNumber(last))) {
    if (!LooksLikeInteger(last)) {
      throw CommandError("the scale \"" + last + "\" is not a whole number (1 to " +
                         std::to_string(render::kLargestScale) + ")");
    }
    scale = static_cast<int>(ParseInteger(last, 1, render::kLargestScale));
    path = WithoutLastWords(path, 1);
  }
  if (path.empty()) throw CommandError("takes the path of the PNG file and an optional scale");
  // Returns the scaled canvas, so the answer gives the size of the written file: a 2 by 2 panel at
  // scale 3 answers 6 and 6.
  const render::Canvas canvas = Rethrown([&] {
    render::Canvas drawn = render::Scaled(host.Render(), scale);
    render::WritePngFile(files, path, drawn);
    return drawn;
  });
  json.String(path).Key("width").Int(canvas.width()).Key("height").Int(canvas.height());
  if (scale != 1) json.Key("scale").Int(scale);
}

void State(PanelHost& host, const Command& command, const Script::AnswerWriter& answer) {
  ExpectArgCount(command, 0, 1);
  if (command.args.size() == 1) {
    WriteModuleState(Rethrown([&] { return host.Report(command.args[0]); }), answer());
    return;
  }
  // Without a name, an empty panel is an error, since the loop would otherwise give no answer at
  // all.
  const std::vector<ModuleReport> reports = host.Report();
  if (reports.empty()) throw CommandError("no module is loaded");
  // Each call of answer() starts a separate answer, one for each module.
  for (const ModuleReport& report : reports) WriteModuleState(report, answer());
}

}  // namespace

void WriteModuleState(const ModuleReport& report, JsonWriter& json) {
  json.String(report.name).Key("elements").BeginArray();
  for (const ElementReport& element : report.elements) {
    // Null for a kind without rules; the element is still listed as "unknown" with the common
    // fields.
    const ElementKindRules* rules = RulesOf(element.kind);
    json.BeginObject()
        .Key("kind")
        .String(rules != nullptr ? rules->stateName() : "unknown")
        .Key("bitmap")
        .Int(element.bitmap)
        .Key("x")
        .Int(element.position.x)
        .Key("y")
        .Int(element.position.y)
        .Key("drawn")
        .Bool(element.drawn)
        .Key("why")
        .String(element.why);
    // The kind's own fields follow the common ones, inside the same object.
    if (rules != nullptr) rules->WriteState(element, json);
    json.EndObject();
  }
  json.EndArray();
}

// The handlers keep references to host and files, so both must outlive the script's use of them.
// Only state is added with AddMulti, because it may answer more than once.
void AddPanelCommands(Script& script, PanelHost& host, platform::Files& files) {
  script.Add("load", "load PATH [X Y]: loads a .gau module and places it on the panel",
             CommandLocking::kUnderLock,
             [&host](const Command& c, JsonWriter& json) { Load(host, c, json); });
  script.Add("update", "update [N]: runs N update cycles of every module (1 unless given)",
             CommandLocking::kUnderLock,
             [&host](const Command& c, JsonWriter& json) { Update(host, c, json); });
  script.Add("var", "var TOKEN [VALUE]: sets a panel variable, or shows it",
             CommandLocking::kUnderLock,
             [&host](const Command& c, JsonWriter& json) { Var(host, c, json); });
  script.Add("fail", "fail KEY on|off: sets a failure key (1, 5, 9, 10)",
             CommandLocking::kUnderLock,
             [&host](const Command& c, JsonWriter& json) { Fail(host, c, json); });
  script.Add(
      "click", "click MODULE X Y: a left click on the module", CommandLocking::kUnderLock,
      [&host](const Command& c, JsonWriter& json) { Mouse(host, MouseAction::kClick, c, json); });
  script.Add("drag", "drag MODULE X Y: the pointer moved with the left button held",
             CommandLocking::kUnderLock, [&host](const Command& c, JsonWriter& json) {
               Mouse(host, MouseAction::kDrag, c, json);
             });
  script.Add(
      "hold", "hold MODULE X Y N: the left button held, then N repeats", CommandLocking::kUnderLock,
      [&host](const Command& c, JsonWriter& json) { Mouse(host, MouseAction::kHold, c, json); });
  script.Add("keys", "keys: the key events since the last keys", CommandLocking::kUnderLock,
             [&host](const Command& c, JsonWriter& json) { Keys(host, c, json); });
  script.Add("render", "render PATH [SCALE]: draws the panel into a PNG file",
             CommandLocking::kUnderLock,
             [&host, &files](const Command& c, JsonWriter& json) { Render(host, files, c, json); });
  script.AddMulti(
      "state", "state [MODULE]: each element of the module, or of every module",
      CommandLocking::kUnderLock,
      [&host](const Command& c, const Script::AnswerWriter& answer) { State(host, c, answer); });
}

}  // namespace merrow::sim::panel
