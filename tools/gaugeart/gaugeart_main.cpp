// gaugeart RESOURCES_FOLDER: writes every bitmap of the modules and the program's icon into
// the folder.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/gaugeart/art_catalog.h"
#include "tools/gaugeart/gaugeart_options.h"

namespace {

// Differs from the 1 returned for failed writes and exceptions, so a calling script can tell a
// refused command line from a run that broke.
constexpr int kUsageError = 2;

// Stops at the first piece that fails and returns 1. Files written before that stay in the folder,
// and later pieces are not tried.
int WriteArt(const std::filesystem::path& folder) {
  for (const merrow::tools::ArtPiece& piece : merrow::tools::AllArt()) {
    const std::filesystem::path path = folder / piece.path;
    std::error_code error;
    // An existing directory is not an error here, so the tool can run again over the same folder.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
      std::fprintf(stderr, "gaugeart: %s: %s\n", path.parent_path().c_str(),
                   error.message().c_str());
      return 1;
    }
    const std::vector<std::uint8_t> bytes = merrow::tools::FileBytes(piece);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The stream does not throw, so a failed open or write only marks it as failed. Flushing here
    // also brings out errors on bytes still in the buffer, which the destructor would swallow, and
    // this one test covers all three.
    if (!out.flush()) {
      std::fprintf(stderr, "gaugeart: %s: cannot write\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using Action = merrow::tools::GaugeArtCommand::Action;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const merrow::tools::GaugeArtCommand command = merrow::tools::ParseGaugeArtArguments(arguments);
  switch (command.action) {
    case Action::kShowUsage:
      std::fputs(merrow::tools::kGaugeArtUsage, stdout);
      return 0;
    case Action::kRefuse:
      std::fprintf(stderr, "gaugeart: %s\n%s", command.error.c_str(),
                   merrow::tools::kGaugeArtUsage);
      return kUsageError;
    case Action::kWrite:
      break;
  }
  // Exceptions raised while the art is drawn, encoded or written end here as one line on stderr
  // and status 1, instead of terminating the program.
  try {
    return WriteArt(command.folder);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gaugeart: %s\n", error.what());
    return 1;
  }
}
