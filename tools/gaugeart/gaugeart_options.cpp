/*
 * Reads the arguments from left to right into a single command, stopping at the first help request
 * or refusal it meets.
 */
#include "tools/gaugeart/gaugeart_options.h"

namespace merrow::tools {

GaugeArtCommand ParseGaugeArtArguments(std::span<const std::string> arguments) {
  using Action = GaugeArtCommand::Action;
  std::string folder;
  bool haveFolder = false;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    // Help wins over a folder already read, but not over an earlier refusal: "a b --help" is
    // refused at b.
    if (!optionsEnded && (argument == "-h" || argument == "--help")) {
      return {Action::kShowUsage, "", ""};
    }
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && argument.starts_with('-')) {
      return {Action::kRefuse, "", "unknown option " + argument};
    }
    if (haveFolder) {
      return {Action::kRefuse, "", "one resources folder only, not also " + argument};
    }
    // An empty argument still counts as the folder, so it gets its own message below rather than
    // the one for no folder.
    folder = argument;
    haveFolder = true;
  }
  if (!haveFolder) return {Action::kRefuse, "", "no resources folder given"};
  if (folder.empty()) return {Action::kRefuse, "", "the resources folder's name is empty"};
  return {Action::kWrite, folder, ""};
}

}  // namespace merrow::tools
