#pragma once
// The gauge lines of one section of a panel configuration file, as the simulator reads them:
// an INI-style text in Windows-1252, "[Window00]" section headers, and in a section lines
// "gaugeNN=module!gauge, x, y[, width[, height]]". Lines starting with ';' or "//" are
// comments, and "//" ends a gauge line; keys other than gaugeNN are the window's own and left
// alone, as are the other sections.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace merrow::sim::panel {

// what() names the file and, where there is one, the line: "panel.cfg:12: ...".
class PanelConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PanelConfigGauge {
  int line = 0;        // 1 for the first line of the file
  std::string key;     // as written, e.g. "gauge00"
  std::string module;  // the module's file name without ".gau"
  std::string gauge;   // the gauge's name inside the module
  int x = 0;
  int y = 0;
  std::optional<int> width;
  std::optional<int> height;
};

// The section's gauge lines in the order of the file. fileName only names the file in
// errors. Throws PanelConfigError for a file saved as Unicode or UTF-8 with a byte-order mark,
// a section that is missing, given twice or without a gauge line, and a gauge line that is
// malformed, whose key repeats an earlier one, or whose module is not a plain file name.
std::vector<PanelConfigGauge> ReadPanelSection(const std::vector<std::string>& lines,
                                               std::string_view fileName, std::string_view section);

}  // namespace merrow::sim::panel
