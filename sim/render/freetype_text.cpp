/*
 * Draws lines of Windows-1252 text as 8-bit coverage images, with fontconfig choosing the font
 * file and FreeType rendering the glyphs. Each distinct request is matched and opened once, then
 * its face is kept and set to the wanted size on every call. Where no face can be had, or a
 * library doesn't start, the built-in rasterizer does the work. The rasterizers share fontconfig
 * through a locked user count, so each successful StartFontconfig needs exactly one EndFontconfig.
 */
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "platform/cp1252_utf8.h"
#include "sim/render/text_rasterizer.h"

namespace merrow::sim::render {
namespace {

struct FaceFile {
  std::string path;
  // A font collection holds several faces in one file; this picks one of them.
  int index = 0;
};

// The file of the face fontconfig picks for the family and weight, if it knows any face.
std::optional<FaceFile> MatchFace(const FontRequest& font) {
  FcConfig* config = FcConfigGetCurrent();
  FcPattern* pattern = FcPatternCreate();
  const std::string family = platform::Cp1252ToUtf8(font.family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // fontconfig has its own weight scale, where OpenType 400 becomes 80 and 700 becomes 200.
  // Clamping keeps the input within the range the conversion accepts.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(font.weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions must come before the match: the first applies the configured rules, the
  // second fills in what is still unset.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  std::optional<FaceFile> face;
  FcChar8* file = nullptr;
  // The file string belongs to the match, so it is copied into the FaceFile before the match is
  // destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    face = FaceFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  return face;
}

// fontconfig's library state, started by the first rasterizer and ended with the last, so
// that nothing of it outlives the rasterizers.
std::mutex fontconfigMutex;
int fontconfigUsers = 0;

bool StartFontconfig() {
  std::lock_guard lock(fontconfigMutex);
  // A failed start leaves the count alone and must not be paired with EndFontconfig.
  if (fontconfigUsers == 0 && FcInit() != FcTrue) return false;
  ++fontconfigUsers;
  return true;
}

void EndFontconfig() {
  std::lock_guard lock(fontconfigMutex);
  if (--fontconfigUsers == 0) FcFini();
}

class FreetypeTextRasterizer : public TextRasterizer {
 public:
  // Takes over the library and one fontconfig user, both given back in the destructor.
  explicit FreetypeTextRasterizer(FT_Library library) : library_(library) {}
  ~FreetypeTextRasterizer() override {
    // Faces go before their library, since FT_Done_FreeType destroys those still open. A null
    // entry is a request that found no face.
    for (auto& [request, face] : faces_) {
      if (face != nullptr) FT_Done_Face(face);
    }
    FT_Done_FreeType(library_);
    EndFontconfig();
  }
  FreetypeTextRasterizer(const FreetypeTextRasterizer&) = delete;
  FreetypeTextRasterizer& operator=(const FreetypeTextRasterizer&) = delete;

  LineMetrics Metrics(const FontRequest& font, int pixelSize) override {
    FT_Face face = Face(font, pixelSize);
    if (face == nullptr) return fallback_->Metrics(font, pixelSize);
    LineMetrics metrics;
    // FreeType measures in 1/64 pixel. Adding 63 before the shift rounds up, so 705 units (11.02
    // pixels) become 12.
    metrics.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    // The descender is negative below the baseline, hence the sign change.
    const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    metrics.lineHeight = metrics.ascent + descent;
    if (FT_Load_Char(face, '0', FT_LOAD_DEFAULT) == 0) {
      // Adding 32 rounds to the nearest pixel instead.
      metrics.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
    return metrics;
  }

  LineImage RenderLine(const FontRequest& font, int pixelSize,
                       std::string_view cp1252Line) override {
    FT_Face face = Face(font, pixelSize);
    if (face == nullptr) return fallback_->RenderLine(font, pixelSize, cp1252Line);
    const LineMetrics metrics = Metrics(font, pixelSize);
    LineImage image;
    image.height = metrics.lineHeight;
    image.baseline = metrics.ascent;
    // First the pen positions, so that the image can be sized before the glyphs go in.
    long penX = 0;
    for (char c : cp1252Line) {
      if (FT_Load_Char(face, platform::Cp1252CodePoint(c), FT_LOAD_DEFAULT) == 0) {
        penX += face->glyph->advance.x;
      }
    }
    // The pen adds up in 1/64 pixel and is rounded once: three advances of 480 units make 22.5
    // pixels and a width of 23, where rounding each would give 24.
    image.width = static_cast<int>((penX + 63) >> 6);
    image.coverage.assign(
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    penX = 0;
    for (char c : cp1252Line) {
      if (FT_Load_Char(face, platform::Cp1252CodePoint(c), FT_LOAD_RENDER) != 0) continue;
      // The face has a single glyph slot, which the next FT_Load_Char overwrites.
      const FT_GlyphSlot glyph = face->glyph;
      const FT_Bitmap& bitmap = glyph->bitmap;
      const int left = static_cast<int>(penX >> 6) + glyph->bitmap_left;
      // bitmap_top counts upwards from the baseline, while image rows count downwards.
      const int top = image.baseline - glyph->bitmap_top;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
          const int x = left + static_cast<int>(column);
          const int y = top + static_cast<int>(row);
          // Glyphs may reach past their advance or start left of the pen; what falls outside the
          // image is cut off.
          if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
          // Rows are pitch bytes apart, which can differ from the width.
          const unsigned char* line =
              bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
          std::uint8_t value = 0;
          if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            value = line[column];
          } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // Mono bitmaps pack eight pixels in a byte, highest bit first: column 10 is byte 1,
            // mask 0x20.
            value = (line[column / 8] & (0x80 >> (column % 8))) != 0 ? 255 : 0;
          }
          std::uint8_t& cell =
              image.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(x)];
          // Neighbouring glyphs can overlap; the stronger coverage stays.
          cell = std::max(cell, value);
        }
      }
      penX += glyph->advance.x;
    }
    return image;
  }

 private:
  // The face for the request at the size, or nullptr when no face can be had.
  FT_Face Face(const FontRequest& font, int pixelSize) {
    auto found = faces_.find(font);
    if (found == faces_.end()) {
      FT_Face face = nullptr;
      if (const std::optional<FaceFile> file = MatchFace(font)) {
        if (FT_New_Face(library_, file->path.c_str(), file->index, &face) != 0) face = nullptr;
      }
      // A failure is stored as well, so a missing font isn't searched for again.
      found = faces_.emplace(font, face).first;
    }
    FT_Face face = found->second;
    // One face serves all sizes, so the size is set on each call and holds only until the next
    // call for the same font.
    if (face != nullptr &&
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(pixelSize, 1))) != 0) {
      return nullptr;
    }
    return face;
  }

  struct RequestOrder {
    bool operator()(const FontRequest& a, const FontRequest& b) const {
      // These are the two fields MatchFace uses, so equal keys lead to the same face.
      return std::tie(a.family, a.weight) < std::tie(b.family, b.weight);
    }
  };

  FT_Library library_;
  std::map<FontRequest, FT_Face, RequestOrder> faces_;
  std::unique_ptr<TextRasterizer> fallback_ = MakeBuiltinTextRasterizer();
};

}  // namespace

std::unique_ptr<TextRasterizer> MakeSystemTextRasterizer() {
  if (!StartFontconfig()) return MakeBuiltinTextRasterizer();
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    // No rasterizer exists yet to give this user back.
    EndFontconfig();
    return MakeBuiltinTextRasterizer();
  }
  return std::make_unique<FreetypeTextRasterizer>(library);
}

}  // namespace merrow::sim::render
