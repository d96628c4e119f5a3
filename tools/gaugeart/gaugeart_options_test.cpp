/*
 * Checks the command line parser against a table in which each row holds the arguments and the
 * whole command expected from them, so a stray folder or error text fails as well as a wrong
 * action.
 */
#include "tools/gaugeart/gaugeart_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merrow::tools {
namespace {

using Action = GaugeArtCommand::Action;

// The rows pin down what depends on order: "--help" after "--" is a folder name, while after a
// plain folder it still asks for the usage text.
TEST(GaugeArtOptions, TakesOneFolderShowsUsageOnHelpAndRefusesEverythingElse) {
  const struct {
    std::vector<std::string> arguments;
    Action action;
    std::string folder;
    std::string error;
  } cases[] = {
      {{"resources"}, Action::kWrite, "resources", ""},
      {{"--", "--help"}, Action::kWrite, "--help", ""},
      {{"--help"}, Action::kShowUsage, "", ""},
      {{"-h"}, Action::kShowUsage, "", ""},
      {{"resources", "--help"}, Action::kShowUsage, "", ""},
      {{"--out", "resources"}, Action::kRefuse, "", "unknown option --out"},
      {{"resources", "-x"}, Action::kRefuse, "", "unknown option -x"},
      {{"-"}, Action::kRefuse, "", "unknown option -"},
      {{}, Action::kRefuse, "", "no resources folder given"},
      {{"--"}, Action::kRefuse, "", "no resources folder given"},
      {{""}, Action::kRefuse, "", "the resources folder's name is empty"},
      {{"a", "b"}, Action::kRefuse, "", "one resources folder only, not also b"},
  };
  for (const auto& c : cases) {
    std::string line;
    // The brackets keep an empty argument visible in a failure message: {""} prints as [], while
    // {} prints nothing.
    for (const std::string& argument : c.arguments) line += "[" + argument + "]";
    const GaugeArtCommand command = ParseGaugeArtArguments(c.arguments);
    EXPECT_EQ(command.action, c.action) << line;
    EXPECT_EQ(command.folder, c.folder) << line;
    EXPECT_EQ(command.error, c.error) << line;
  }
}

}  // namespace
}  // namespace merrow::tools
