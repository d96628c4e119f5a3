#pragma once
// The command line of gaugeart: one resources folder, or --help.

#include <span>
#include <string>

namespace merrow::tools {

inline constexpr const char* kGaugeArtUsage =
    "usage: gaugeart RESOURCES_FOLDER\n"
    "Writes every bitmap of the gauge modules and the program's icon into the folder.\n"
    "  -h, --help  show this text\n"
    "  --          take the next argument as the folder, even when it starts with '-'\n";

struct GaugeArtCommand {
  enum class Action { kWrite, kShowUsage, kRefuse };
  Action action = Action::kRefuse;
  std::string folder;  // for kWrite
  std::string error;   // for kRefuse
};

// The arguments after the program's name.
GaugeArtCommand ParseGaugeArtArguments(std::span<const std::string> arguments);

}  // namespace merrow::tools
