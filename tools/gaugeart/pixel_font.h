#pragma once
// Engraved panel lettering: a 5 x 7 pixel font of capitals, digits and a few signs, drawn
// pixel for pixel so that small labels stay sharp.

#include <string_view>

#include "tools/gaugeart/art_canvas.h"

namespace merrow::tools {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphSpacing = 1;

// Pixels from the first column of the text to its last. Throws std::invalid_argument for a
// character the font lacks.
int PixelTextWidth(std::string_view text);

// Writes the text's pixels with its top row at top, centred on centreX (half a pixel to the
// left when the width is even). The shadow colour, when given, goes one pixel down and right
// of each letter pixel, where no letter pixel is. Throws std::invalid_argument as above.
void DrawPixelText(RgbPicture& picture, int centreX, int top, std::string_view text,
                   const Colour& ink);
void DrawPixelText(RgbPicture& picture, int centreX, int top, std::string_view text,
                   const Colour& ink, const Colour& shadow);

}  // namespace merrow::tools
