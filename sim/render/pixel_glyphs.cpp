/*
 * Finds a glyph by binary search, which needs the table in ascending order of code point.
 */
#include "sim/render/pixel_glyphs.h"

#include <algorithm>

namespace merrow::sim::render {

const PixelGlyph* FindPixelGlyph(char32_t codePoint) {
  const std::span<const PixelGlyph> glyphs = PixelGlyphs();
  const auto found = std::lower_bound(
      glyphs.begin(), glyphs.end(), codePoint,
      [](const PixelGlyph& glyph, char32_t wanted) { return glyph.codePoint < wanted; });
  // The search may stop at a later character's glyph.
  if (found == glyphs.end() || found->codePoint != codePoint) return nullptr;
  return &*found;
}

}  // namespace merrow::sim::render
