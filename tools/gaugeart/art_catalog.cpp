#include "tools/gaugeart/art_catalog.h"

#include "tools/gaugeart/lamp_art.h"

namespace merrow::tools {

std::vector<ArtPiece> AllArt() {
  return {
      {"smokelamp/4096.bmp", [] { return Quantize(DrawRingedLamp(65, DullRedGlass())); }},
      {"smokelamp/8192.bmp", [] { return Quantize(DrawRingedLamp(65, BrightRedGlass())); }},
  };
}

}  // namespace merrow::tools
