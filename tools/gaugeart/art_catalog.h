#pragma once
// Every bitmap of the modules, by its path under resources/, and the program's icon.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/gaugeart/palette_bitmap.h"

namespace merrow::tools {

struct ArtPiece {
  std::string path;  // under resources/, e.g. "smokelamp/4096.bmp"
  std::function<PaletteBitmap()> draw;
  // The file's bytes when they are not the BMP of the picture drawn, as for an icon file.
  std::function<std::vector<std::uint8_t>()> encode = nullptr;
};

std::vector<ArtPiece> AllArt();

// What the generator writes for the piece.
std::vector<std::uint8_t> FileBytes(const ArtPiece& piece);

}  // namespace merrow::tools
