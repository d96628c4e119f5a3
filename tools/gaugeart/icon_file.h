#pragma once
// Icon files (.ico) as the Windows resource compiler takes them: one entry per image, each an
// 8-bit palette image stored as a BITMAPINFOHEADER of twice the image's height, the palette,
// the colour rows and the 1-bit mask rows, bottom row first. Palette index 0 (pure black) is
// the transparent colour: its pixels are set in the mask.

#include <cstdint>
#include <vector>

#include "tools/gaugeart/palette_bitmap.h"

namespace merrow::tools {

// Throws std::invalid_argument for no image, or one whose side is not 1 to 256 pixels.
std::vector<std::uint8_t> EncodeIco(const std::vector<PaletteBitmap>& images);

}  // namespace merrow::tools
