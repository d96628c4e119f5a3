#pragma once
// The page's requests that change fsim, turned into the script lines that do the same, so a
// click in the page runs exactly what the script's `click` runs and answers as it does. The
// fields come from the page's form (UTF-8); a field that is missing, unknown or not of its
// form is refused before any line is made.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gauges/framework/panel_contract.h"
#include "sim/panel/panel_host.h"

namespace merrow::sim::cockpit {

class RequestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using RequestFields = std::map<std::string, std::string>;

// action (click, drag, hold), module (a loaded module's name), x, y (its pixels) and for hold
// repeats: "click MODULE X Y" or "hold MODULE X Y N" (the line in Windows-1252).
std::string MouseLine(const RequestFields& fields, const std::vector<panel::PlacedModule>& modules);
// module, x, y: the loaded module's name as the host knows it and the point, as `click` takes
// them; a field "action" is ignored, as the cursor is the same for every action.
struct CursorRequest {
  std::string module;
  gauge::PixelPoint point;
};
CursorRequest CursorRequestOf(const RequestFields& fields,
                              const std::vector<panel::PlacedModule>& modules);
// token (0x hexadecimal or decimal), value (a decimal number, or 0x hexadecimal): "var T V".
std::string VarLine(const RequestFields& fields);
// key (decimal), on (on or off): "fail KEY on|off".
std::string FailLine(const RequestFields& fields);
// The picture a page shows, from GET /frame's only field, since (decimal): none without it.
std::optional<std::uint32_t> ShownPictureOf(const RequestFields& fields);

}  // namespace merrow::sim::cockpit
