/*
 * Checks the fields of a page's form and turns them into a script line, a cursor point or a
 * picture number. Each public function first has the set of field names checked, then the values,
 * and builds its result last, so a refusal leaves nothing half made. Refusals are RequestErrors
 * whose text names the fault, and number parsing errors are turned into them too. Module names are
 * looked up among the loaded ones, whose own spelling goes into the result.
 */
#include "sim/cockpit/page_request.h"

#include <initializer_list>

#include "link/offset_value.h"
#include "platform/cp1252.h"
#include "platform/cp1252_utf8.h"

namespace merrow::sim::cockpit {
namespace {

// The names must match exactly. Unknown fields are looked for first, so a request with both an
// unknown and a missing field is told of the unknown one.
void ExpectFields(const RequestFields& fields, std::initializer_list<const char*> names) {
  for (const auto& [name, value] : fields) {
    bool known = false;
    for (const char* expected : names) known = known || name == expected;
    if (!known) throw RequestError("unknown field \"" + name + "\"");
  }
  for (const char* expected : names) {
    if (fields.find(expected) == fields.end()) {
      throw RequestError(std::string("the field \"") + expected + "\" is missing");
    }
  }
}

// Characters allowed in a field: enough for its form, never a blank or a line end, so one
// field stays one word of the line.
const std::string& Checked(const RequestFields& fields, const char* name, const char* allowed) {
  // at() throws std::out_of_range for a missing field, so ExpectFields must have run before.
  const std::string& value = fields.at(name);
  if (value.empty() || value.size() > 32 || value.find_first_not_of(allowed) != std::string::npos) {
    throw RequestError(std::string("the field \"") + name + "\" is malformed");
  }
  return value;
}

// The loaded module the field names, ignoring case.
const panel::PlacedModule& FoundModule(const RequestFields& fields,
                                       const std::vector<panel::PlacedModule>& modules) {
  // The form is UTF-8 but the loaded names are Windows-1252, so the name is converted before
  // comparing.
  const std::string module = platform::Utf8ToCp1252(fields.at("module"));
  const panel::PlacedModule* found = nullptr;
  for (const panel::PlacedModule& placed : modules) {
    if (platform::EqualsIgnoringCaseCp1252(placed.name, module)) found = &placed;
  }
  // A blank or line end in a loaded name would split the script line into more words or lines, so
  // such a module counts as not loaded.
  if (found == nullptr || found->name.find_first_of(" \t\r\n") != std::string::npos) {
    throw RequestError("no module named \"" + fields.at("module") + "\" is loaded");
  }
  return *found;
}

constexpr const char* kInteger = "-0123456789";

std::int32_t Coordinate(const std::string& text) {
  try {
    // Checked looks only at characters, so "1-" gets this far and is refused by the parser.
    return static_cast<std::int32_t>(link::ParseInteger(text, -32768, 32767));
  } catch (const link::OffsetValueError& error) {
    throw RequestError(error.what());
  }
}
constexpr const char* kNumber = "-+.0123456789eExXabcdefABCDEF";

}  // namespace

std::string MouseLine(const RequestFields& fields,
                      const std::vector<panel::PlacedModule>& modules) {
  // The action is read before ExpectFields because it decides whether repeats is required (hold)
  // or unknown (click, drag).
  const auto action = fields.find("action");
  if (action == fields.end()) throw RequestError("the field \"action\" is missing");
  const bool hold = action->second == "hold";
  if (action->second != "click" && action->second != "drag" && !hold) {
    throw RequestError("the action \"" + action->second + "\" is not click, drag or hold");
  }
  if (hold) {
    ExpectFields(fields, {"action", "module", "x", "y", "repeats"});
  } else {
    ExpectFields(fields, {"action", "module", "x", "y"});
  }
  const panel::PlacedModule* found = &FoundModule(fields, modules);
  std::string line = action->second + " " + found->name + " " + Checked(fields, "x", kInteger) +
                     " " + Checked(fields, "y", kInteger);
  if (hold) line += " " + Checked(fields, "repeats", kInteger);
  return line;
}

CursorRequest CursorRequestOf(const RequestFields& fields,
                              const std::vector<panel::PlacedModule>& modules) {
  // Works on a copy without the action, so the same form serves for every action; erasing an
  // absent field does nothing.
  RequestFields asked = fields;
  asked.erase("action");
  ExpectFields(asked, {"module", "x", "y"});
  CursorRequest request;
  request.module = FoundModule(asked, modules).name;
  const std::string& x = Checked(asked, "x", kInteger);
  const std::string& y = Checked(asked, "y", kInteger);
  request.point = {Coordinate(x), Coordinate(y)};
  return request;
}

std::string VarLine(const RequestFields& fields) {
  ExpectFields(fields, {"token", "value"});
  return "var " + Checked(fields, "token", kNumber) + " " + Checked(fields, "value", kNumber);
}

std::string FailLine(const RequestFields& fields) {
  ExpectFields(fields, {"key", "on"});
  const std::string& on = fields.at("on");
  // Compared with the two whole words, so it needs no character check before it joins the line.
  if (on != "on" && on != "off") throw RequestError("the field \"on\" is not on or off");
  return "fail " + Checked(fields, "key", kInteger) + " " + on;
}

std::optional<std::uint32_t> ShownPictureOf(const RequestFields& fields) {
  if (fields.empty()) return std::nullopt;
  ExpectFields(fields, {"since"});
  // Without a minus among the allowed characters, "-1" is refused here; 4294967296 passes and
  // fails the range below.
  const std::string& since = Checked(fields, "since", "0123456789");
  try {
    return static_cast<std::uint32_t>(link::ParseInteger(since, 0, UINT32_MAX));
  } catch (const link::OffsetValueError& error) {
    throw RequestError(error.what());
  }
}

}  // namespace merrow::sim::cockpit
