#pragma once
// Glyphs of a real font, rasterised by FreeType into coverage maps that the generator lays
// onto its pictures. The font is a file of the distribution's fonts, so the pictures come out
// the same on every machine that has it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/gaugeart/art_canvas.h"

namespace merrow::tools {

// The path of a font of the Liberation family, e.g. "LiberationSans-Bold.ttf".
std::string LiberationFontPath(const std::string& fileName);

struct GlyphCoverage {
  int width = 0;
  int height = 0;
  int left = 0;                        // pixels from the pen position to the first column
  int top = 0;                         // pixels from the baseline up to the first row
  std::vector<std::uint8_t> coverage;  // top row first, 0 (none) to 255 (full)
};

class FontGlyphs {
 public:
  // Throws std::runtime_error naming the file when FreeType cannot open it or set the size.
  FontGlyphs(const std::string& fontPath, int pixelSize);
  ~FontGlyphs();
  FontGlyphs(const FontGlyphs&) = delete;
  FontGlyphs& operator=(const FontGlyphs&) = delete;

  // Throws std::runtime_error for a character the font has no glyph for.
  GlyphCoverage Render(char32_t character) const;

 private:
  struct Library;
  std::unique_ptr<Library> library_;
};

// Lays the glyph onto the picture with its bitmap's top left corner at (x, y): each pixel
// becomes paper mixed towards ink by the glyph's coverage (pixels outside the picture are
// left out; pixels the glyph does not cover are not touched).
void DrawGlyph(RgbPicture& picture, const GlyphCoverage& glyph, int x, int y, const Colour& ink,
               const Colour& paper);

}  // namespace merrow::tools
