#pragma once
// Engraved panel lettering in the 5 x 7 pixel font (sim/render/pixel_glyphs.h), drawn pixel for
// pixel so that small labels stay sharp.

#include <string_view>

#include "sim/render/pixel_glyphs.h"
#include "tools/gaugeart/art_canvas.h"

namespace merrow::tools {

inline constexpr int kGlyphWidth = sim::render::kPixelGlyphColumns;
inline constexpr int kGlyphHeight = sim::render::kPixelGlyphRowsOnBaseline;
inline constexpr int kGlyphSpacing = 1;

// Pixels from the first column of the Windows-1252 text to its last. Throws
// std::invalid_argument for a character the font lacks.
int PixelTextWidth(std::string_view text);

// Writes the text's pixels with its top row at top, centred on centreX (half a pixel to the
// left when the width is even); descenders hang below the kGlyphHeight rows. The shadow colour,
// when given, goes one pixel down and right of each letter pixel, where no letter pixel is.
// Throws std::invalid_argument as above.
void DrawPixelText(RgbPicture& picture, int centreX, int top, std::string_view text,
                   const Colour& ink);
void DrawPixelText(RgbPicture& picture, int centreX, int top, std::string_view text,
                   const Colour& ink, const Colour& shadow);

}  // namespace merrow::tools
