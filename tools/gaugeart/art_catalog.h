#pragma once
// Every bitmap of the modules, by its path under resources/.

#include <functional>
#include <string>
#include <vector>

#include "tools/gaugeart/palette_bitmap.h"

namespace merrow::tools {

struct ArtPiece {
  std::string path;  // under resources/, e.g. "smokelamp/4096.bmp"
  std::function<PaletteBitmap()> draw;
};

std::vector<ArtPiece> AllArt();

}  // namespace merrow::tools
