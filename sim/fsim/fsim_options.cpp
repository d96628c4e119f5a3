/*
 * Turns the words of the command line into an FsimOptions and builds the help text from the same
 * table. ParseFsimOptions looks a word up in kOptions, takes the word after it when the entry
 * names a value, and hands both to Apply, which fills the field. What one option demands of
 * another is checked after the last word.
 */
#include "sim/fsim/fsim_options.h"

#include <set>
#include <utility>

namespace merrow::sim {
namespace {

struct OptionSpec {
  std::string_view name;
  std::string_view value;  // "" for an option that takes none
  std::string_view description;
};

// A new option needs an entry here and a branch in Apply: with the entry alone it parses and
// changes nothing. The usage lists the options in this order.
constexpr OptionSpec kOptions[] = {
    {"--script", "FILE", "runs the script in FILE (\"-\", the default: standard input)"},
    {"--tape", "FILE.wav", "records the panel's sound into a WAV tape from the start"},
    {"--http", "HOST:PORT", "serves the cockpit page on a loopback address (port 0: any)"},
    {"--http-readonly", "", "the page shows the panel but changes nothing (with --http)"},
    {"--http-tape", "FILE.wav", "the page also plays what is added to this WAV tape (with --http)"},
    {"--http-reports", "FILE.csv",
     "the page says when the next radio report of this companion file falls due (with --http)"},
    {"--help", "", "prints this list and ends"},
};

const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

void Apply(FsimOptions& options, std::string_view name, std::string_view value) {
  if (name == "--script") {
    options.scriptPath = value;
  } else if (name == "--tape") {
    options.tapePath = std::string(value);
  } else if (name == "--http") {
    options.httpAddress = std::string(value);
  } else if (name == "--http-readonly") {
    options.httpReadOnly = true;
  } else if (name == "--http-tape") {
    options.httpTapePath = std::string(value);
  } else if (name == "--http-reports") {
    options.httpReportsPath = std::string(value);
  } else if (name == "--help") {
    options.help = true;
  }
}

}  // namespace

FsimOptions ParseFsimOptions(std::span<const std::string_view> words) {
  FsimOptions options;
  std::set<std::string_view> given;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view name = words[i];
    const OptionSpec* option = FindOption(name);
    if (option == nullptr) {
      throw OptionError("unknown option \"" + std::string(name) + "\" (fsim --help lists them)");
    }
    if (!given.insert(option->name).second) {
      throw OptionError(std::string(name) + " is given twice");
    }
    std::string_view value;
    if (!option->value.empty()) {
      if (i + 1 == words.size()) {
        throw OptionError(std::string(name) + " needs " + std::string(option->value));
      }
      // Steps past the value, so the loop's own increment lands on the next option and the value
      // is not looked up as one.
      value = words[++i];
    }
    Apply(options, option->name, value);
  }
  // Runs after the loop so that --http may follow the options that need it. Calling has_value
  // keeps the three pairs one type, as the braced list demands; an empty value still counts as
  // given.
  if (!options.httpAddress) {
    for (const auto& [needsHttp, name] : {std::pair{options.httpReadOnly, "--http-readonly"},
                                      std::pair{options.httpTapePath.has_value(), "--http-tape"},
                                      std::pair{options.httpReportsPath.has_value(),
                                                "--http-reports"}}) {
      if (needsHttp) throw OptionError(std::string(name) + " needs --http");
    }
  }
  return options;
}

std::string FsimUsage() {
  constexpr std::size_t kDescriptionColumn = 28;
  std::string text = "usage: fsim [OPTION]...\n";
  for (const OptionSpec& option : kOptions) {
    const std::size_t lineStart = text.size();
    text.append("  ").append(option.name);
    if (!option.value.empty()) text.append(" ").append(option.value);
    const std::size_t width = text.size() - lineStart;
    // Pads to the column but keeps at least two spaces: "  --script FILE" is 15 wide and gets 13,
    // while a width of 27 would get 2.
    text.append(width + 2 > kDescriptionColumn ? 2 : kDescriptionColumn - width, ' ');
    text.append(option.description).append("\n");
  }
  return text;
}

}  // namespace merrow::sim
