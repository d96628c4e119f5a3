/*
 * Draws text from a built-in table of letter shapes. Both DrawPixelText forms go through
 * ForEachInkPixel, which places the text, looks up each glyph and hands the position of every '#'
 * to a callback that clips and paints. Placing the text measures it first, and measuring looks up
 * every character, so text with an unknown character throws before the picture is touched.
 */
#include "tools/gaugeart/pixel_font.h"

#include <array>
#include <stdexcept>
#include <string>

namespace merrow::tools {
namespace {

// Each row string must be kGlyphWidth characters long, since the drawing loop indexes it by column
// without checking its length.
struct Glyph {
  char character;
  std::array<const char*, kGlyphHeight> rows;  // '#' marks a pixel of the letter
};

// The order of entries does not affect the lookup. The space needs an entry of its own: it has no
// ink but advances the text like a letter.
constexpr Glyph kGlyphs[] = {
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", ".#.#.", ".#.#.", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
};

// Matches the character exactly, with no folding of case, so 'q' throws although 'Q' is present.
// The reference points into the constant table and stays valid for the whole run.
const Glyph& GlyphOf(char c) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.character == c) return glyph;
  }
  throw std::invalid_argument(std::string("the panel font has no character '") + c + "'");
}

// Lets the callbacks drop pixels beyond the picture's edges, so text that is too wide or too low
// is cut off there.
bool Inside(const RgbPicture& picture, int x, int y) {
  return x >= 0 && y >= 0 && x < picture.Width() && y < picture.Height();
}

// Visits the letter pixels in picture coordinates without clipping them, so visit must cope with
// positions outside the picture.
template <typename Visit>
void ForEachInkPixel(int centreX, int top, std::string_view text, Visit visit) {
  // Integer division puts the middle column on centreX for one letter: with centreX 10 and width
  // 5, left is 8 and the letter covers columns 8 to 12.
  int left = centreX - PixelTextWidth(text) / 2;
  for (const char c : text) {
    const Glyph& glyph = GlyphOf(c);
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        if (glyph.rows[static_cast<std::size_t>(row)][column] == '#') {
          visit(left + column, top + row);
        }
      }
    }
    left += kGlyphWidth + kGlyphSpacing;
  }
}

}  // namespace

int PixelTextWidth(std::string_view text) {
  // Called only for the exception it throws on an unknown character. The glyph itself is not
  // needed, as all have the same width.
  for (const char c : text) GlyphOf(c);
  // Without this the formula below would give -1 for empty text.
  if (text.empty()) return 0;
  // Each character takes 6 columns including its gap, and the gap after the last is taken off: 8
  // characters give 8 * 6 - 1 = 47.
  return static_cast<int>(text.size()) * (kGlyphWidth + kGlyphSpacing) - kGlyphSpacing;
}

void DrawPixelText(RgbPicture& picture, int centreX, int top, std::string_view text,
                   const Colour& ink) {
  ForEachInkPixel(centreX, top, text, [&](int x, int y) {
    if (Inside(picture, x, y)) picture.Set(x, y, ink);
  });
}

// The shadow of the whole text is drawn before any letter, so ink overwrites shadow wherever they
// meet, also between neighbouring letters. Merging the two passes would let a shadow cover ink
// already drawn.
void DrawPixelText(RgbPicture& picture, int centreX, int top, std::string_view text,
                   const Colour& ink, const Colour& shadow) {
  ForEachInkPixel(centreX, top, text, [&](int x, int y) {
    // The shifted position is what gets checked: a letter pixel in the last column is inside the
    // picture while its shadow is not.
    if (Inside(picture, x + 1, y + 1)) picture.Set(x + 1, y + 1, shadow);
  });
  DrawPixelText(picture, centreX, top, text, ink);
}

}  // namespace merrow::tools
