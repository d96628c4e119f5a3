/*
 * Opens a font with FreeType, renders single characters to coverage maps and blends those onto a
 * picture. The constructor fixes font and pixel size for the object's life, and Render copies each
 * result out of FreeType's memory, so a GlyphCoverage stays valid after later calls. DrawGlyph
 * needs no font; it takes the bitmap's corner, so applying left and top to a pen position is up to
 * the caller.
 */
#include "tools/gaugeart/font_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <stdexcept>

namespace merrow::tools {

struct FontGlyphs::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string path;

  // The face goes first because closing the library also frees its faces. The null checks matter
  // when the constructor throws halfway: library_ is already built by then, so this still runs.
  ~Library() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

std::string LiberationFontPath(const std::string& fileName) {
  return "/usr/share/fonts/truetype/liberation/" + fileName;
}

FontGlyphs::FontGlyphs(const std::string& fontPath, int pixelSize)
    : library_(std::make_unique<Library>()) {
  library_->path = fontPath;
  if (FT_Init_FreeType(&library_->library) != 0) {
    throw std::runtime_error("FreeType cannot start, so " + fontPath + " cannot be read");
  }
  if (FT_New_Face(library_->library, fontPath.c_str(), 0, &library_->face) != 0) {
    throw std::runtime_error("FreeType cannot open the font " + fontPath +
                             " (is fonts-liberation installed? see scripts/setup)");
  }
  if (FT_Set_Pixel_Sizes(library_->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    throw std::runtime_error("the font " + fontPath + " has no size of " +
                             std::to_string(pixelSize) + " pixels");
  }
}

// Defined here because unique_ptr can only delete Library where the type is complete.
FontGlyphs::~FontGlyphs() = default;

GlyphCoverage FontGlyphs::Render(char32_t character) const {
  FT_Face face = library_->face;
  const FT_UInt index = FT_Get_Char_Index(face, character);
  // Index 0 is the font's missing-glyph shape, which would otherwise be drawn silently. The copy
  // below relies on the grey mode's one byte per pixel.
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0 ||
      face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    throw std::runtime_error("the font " + library_->path + " cannot draw the character U+" +
                             std::to_string(static_cast<unsigned>(character)));
  }
  const FT_GlyphSlot slot = face->glyph;
  GlyphCoverage glyph;
  glyph.width = static_cast<int>(slot->bitmap.width);
  glyph.height = static_cast<int>(slot->bitmap.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) *
                        static_cast<std::size_t>(glyph.height));
  for (int row = 0; row < glyph.height; ++row) {
    // FreeType's rows may be padded, so the source steps by pitch while the copy is packed to the
    // glyph's width.
    const unsigned char* source = slot->bitmap.buffer + row * slot->bitmap.pitch;
    for (int column = 0; column < glyph.width; ++column) {
      glyph.coverage[static_cast<std::size_t>(row * glyph.width + column)] = source[column];
    }
  }
  return glyph;
}

void DrawGlyph(RgbPicture& picture, const GlyphCoverage& glyph, int x, int y, const Colour& ink,
               const Colour& paper) {
  for (int row = 0; row < glyph.height; ++row) {
    for (int column = 0; column < glyph.width; ++column) {
      const int px = x + column;
      const int py = y + row;
      if (px < 0 || py < 0 || px >= picture.Width() || py >= picture.Height()) continue;
      const std::uint8_t cover =
          glyph.coverage[static_cast<std::size_t>(row * glyph.width + column)];
      if (cover == 0) continue;
      // The blend starts from paper, not from the pixel already there, so paper should match the
      // background; a cover of 51 gives one fifth ink.
      picture.Set(px, py, Mix(paper, ink, cover / 255.0));
    }
  }
}

}  // namespace merrow::tools
