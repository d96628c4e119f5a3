// gaugeart RESOURCES_FOLDER: writes every bitmap of the modules and the program's icon into
// the folder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/gaugeart/art_catalog.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gaugeart RESOURCES_FOLDER\n");
    return 1;
  }
  const std::filesystem::path folder = argv[1];
  for (const merrow::tools::ArtPiece& piece : merrow::tools::AllArt()) {
    const std::filesystem::path path = folder / piece.path;
    std::error_code error;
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
    if (!out.flush()) {
      std::fprintf(stderr, "gaugeart: %s: cannot write\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
