/*
 * Draws text by looking up each character's glyph and visiting its ink pixels. Both DrawPixelText
 * overloads go through ForEachInkPixel, which places the text and passes picture positions to a
 * callback that clips and colours them.
 */
#include "tools/gaugeart/pixel_font.h"

#include <stdexcept>
#include <string>

#include "platform/cp1252_utf8.h"

namespace merrow::tools {
namespace {

using sim::render::PixelGlyph;

const PixelGlyph& GlyphOf(char c) {
  const PixelGlyph* glyph = sim::render::FindPixelGlyph(platform::Cp1252CodePoint(c));
  if (glyph == nullptr) {
    throw std::invalid_argument("the panel font has no character '" +
                                platform::Cp1252ToUtf8(std::string(1, c)) + "'");
  }
  return *glyph;
}

bool Inside(const RgbPicture& picture, int x, int y) {
  return x >= 0 && y >= 0 && x < picture.Width() && y < picture.Height();
}

// Measuring the text first also checks every character, so an unknown one throws before any pixel
// is visited and the picture stays unchanged. "L" is 5 wide, so with centreX 10 it starts at 10 -
// 5 / 2 = 8.
template <typename Visit>
void ForEachInkPixel(int centreX, int top, std::string_view text, Visit visit) {
  int left = centreX - PixelTextWidth(text) / 2;
  for (const char c : text) {
    const PixelGlyph& glyph = GlyphOf(c);
    // Goes through all glyph rows, not just kGlyphHeight, so that descenders are drawn.
    for (int row = 0; row < sim::render::kPixelGlyphRows; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        if (glyph.Ink(column, row)) visit(left + column, top + row);
      }
    }
    left += kGlyphWidth + kGlyphSpacing;
  }
}

}  // namespace

int PixelTextWidth(std::string_view text) {
  // Called only for its exception on a character the font lacks.
  for (const char c : text) GlyphOf(c);
  if (text.empty()) return 0;
  // The last glyph has no gap after it: 8 characters take 8 * 6 - 1 = 47. Empty text would come
  // out as -1 here.
  return static_cast<int>(text.size()) * (kGlyphWidth + kGlyphSpacing) - kGlyphSpacing;
}

void DrawPixelText(RgbPicture& picture, int centreX, int top, std::string_view text,
                   const Colour& ink) {
  ForEachInkPixel(centreX, top, text, [&](int x, int y) {
    if (Inside(picture, x, y)) picture.Set(x, y, ink);
  });
}

void DrawPixelText(RgbPicture& picture, int centreX, int top, std::string_view text,
                   const Colour& ink, const Colour& shadow) {
  // The whole shadow goes down before the letters, which then cover it wherever the two overlap,
  // as at the foot of an "L".
  ForEachInkPixel(centreX, top, text, [&](int x, int y) {
    if (Inside(picture, x + 1, y + 1)) picture.Set(x + 1, y + 1, shadow);
  });
  DrawPixelText(picture, centreX, top, text, ink);
}

}  // namespace merrow::tools
