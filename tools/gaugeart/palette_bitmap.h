#pragma once
// 8-bit palette bitmaps as the gauges carry them: index 0 is pure black, the transparent
// colour; the other 255 entries hold the picture's colours (reduced by median cut when it
// has more).

#include <array>
#include <cstdint>
#include <vector>

#include "tools/gaugeart/art_canvas.h"

namespace merrow::tools {

struct PaletteBitmap {
  int width = 0;
  int height = 0;
  std::array<Rgb, 256> palette{};
  std::vector<std::uint8_t> indices;  // top row first

  Rgb At(int x, int y) const;
};

PaletteBitmap Quantize(const RgbPicture& picture);

// A BMP file: BITMAPINFOHEADER, 256 palette entries, rows bottom-up padded to 4 bytes.
std::vector<std::uint8_t> EncodeBmp(const PaletteBitmap& bitmap);

}  // namespace merrow::tools
