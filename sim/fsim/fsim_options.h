#pragma once
// fsim's command line, parsed into a plain record. Every option is given at most once.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace merrow::sim {

struct FsimOptions {
  std::string scriptPath = "-";  // "-": standard input
  std::optional<std::string> tapePath;
  std::optional<std::string> httpAddress;
  bool httpReadOnly = false;
  std::optional<std::string> httpTapePath;
  std::optional<std::string> httpReportsPath;
  bool help = false;
};

// Says what is wrong with the command line.
class OptionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The words after the program's name.
FsimOptions ParseFsimOptions(std::span<const std::string_view> words);

// "usage: fsim [OPTION]..." and then every option, one line each.
std::string FsimUsage();

}  // namespace merrow::sim
