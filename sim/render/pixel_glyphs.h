#pragma once
// The 5 x 7 pixel font, drawn dot for dot: capitals, small letters with descenders, digits,
// signs and the few letters of Windows-1252 the panels need. Its source is
// resources/pixel_font.txt, which the build turns into this table; the gauge art's lettering and
// fsim's built-in text both draw from it.

#include <array>
#include <cstddef>
#include <span>

namespace merrow::sim::render {

inline constexpr int kPixelGlyphColumns = 5;
inline constexpr int kPixelGlyphRowsOnBaseline = 7;
inline constexpr int kPixelGlyphRows = 9;  // the last two hang below the baseline

struct PixelGlyph {
  char32_t codePoint;
  // Top row first, kPixelGlyphColumns dots each, '#' for ink; rows past the glyph's last are
  // null (every glyph has its seven rows on the baseline).
  std::array<const char*, kPixelGlyphRows> rows;

  bool Ink(int column, int row) const {
    if (column < 0 || column >= kPixelGlyphColumns || row < 0 || row >= kPixelGlyphRows) {
      return false;
    }
    const char* dots = rows[static_cast<std::size_t>(row)];
    return dots != nullptr && dots[column] == '#';
  }
};

// Every glyph, in ascending order of code point.
std::span<const PixelGlyph> PixelGlyphs();

// The glyph of the character, or nullptr when the font has none.
const PixelGlyph* FindPixelGlyph(char32_t codePoint);

}  // namespace merrow::sim::render
