/*
 * Checks the glyph table against the font's source file, and the lookup and ink test against the
 * table. The two GlyphsOf functions reduce file and table to the same text, so one string
 * comparison covers order, code points and rows.
 */
#include "sim/render/pixel_glyphs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

namespace merrow::sim::render {
namespace {

// The glyph file without its comments, blank lines and names: "U+XXXX" and the rows.
std::string GlyphsOfFile(const char* path) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::string kept;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    // Cuts the name after the first space; without a space, find gives npos and the line stays
    // whole.
    if (line.rfind("U+", 0) == 0) line = line.substr(0, line.find(' '));
    kept += line + "\n";
  }
  return kept;
}

std::string GlyphsOfTable() {
  std::string text;
  for (const PixelGlyph& glyph : PixelGlyphs()) {
    char header[16];
    std::snprintf(header, sizeof header, "U+%04X\n", static_cast<unsigned>(glyph.codePoint));
    text += header;
    for (const char* row : glyph.rows) {
      // Null rows add no line, so a glyph without descenders yields just its seven rows.
      if (row != nullptr) text += std::string(row) + "\n";
    }
  }
  return text;
}

TEST(PixelGlyphs, TheTableHoldsEveryGlyphOfTheFileRowForRow) {
  EXPECT_EQ(GlyphsOfTable(), GlyphsOfFile(MERROW_PIXEL_FONT_FILE));
}

TEST(PixelGlyphs, FindsEachGlyphAndNothingBetweenThem) {
  char32_t previous = 0;
  for (const PixelGlyph& glyph : PixelGlyphs()) {
    // Compares addresses: the lookup must return the table's own entry, not an equal one.
    EXPECT_EQ(FindPixelGlyph(glyph.codePoint), &glyph);
    // Only a gap has an absent neighbour to look for: after U+0041, U+0043 would have U+0042
    // tested.
    if (glyph.codePoint > previous + 1) {
      EXPECT_EQ(FindPixelGlyph(glyph.codePoint - 1), nullptr);
    }
    previous = glyph.codePoint;
  }
  EXPECT_EQ(FindPixelGlyph(U'\0'), nullptr);
  EXPECT_EQ(FindPixelGlyph(U'\t'), nullptr);
  EXPECT_EQ(FindPixelGlyph(previous + 1), nullptr);
}

TEST(PixelGlyphs, InkLiesInTheGlyphsDotsAndDescendersBelowTheBaseline) {
  const PixelGlyph* l = FindPixelGlyph(U'L');
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->Ink(0, 0));
  EXPECT_TRUE(l->Ink(4, 6));
  EXPECT_FALSE(l->Ink(1, 0));
  // Row 7 is inside the array but null for the L; the other points lie outside the glyph's bounds.
  for (const auto& [column, row] : {std::pair{-1, 0}, {5, 6}, {0, -1}, {0, 7}, {0, 9}}) {
    EXPECT_FALSE(l->Ink(column, row)) << column << "," << row;
  }
  const PixelGlyph* g = FindPixelGlyph(U'g');
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->Ink(1, 8)) << "the tail of the g, two rows under the baseline";
}

}  // namespace
}  // namespace merrow::sim::render
