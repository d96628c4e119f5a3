/*
 * Renders a line of text from the pixel font as a coverage image holding only 0 and 255. Each byte
 * of the line takes one cell of the same width, and the dots are enlarged by a whole factor taken
 * from the pixel size. RenderLine takes its image size and baseline from Metrics, so layout and
 * drawing agree. The font request has no influence on the result.
 */
#include <algorithm>

#include "platform/cp1252_utf8.h"
#include "sim/render/pixel_glyphs.h"
#include "sim/render/text_rasterizer.h"

namespace merrow::sim::render {
namespace {

// The cell of a glyph of the pixel font is one dot wider than the glyph and two rows higher
// (empty, above it), so that lines and characters do not touch.
constexpr int kCellColumns = kPixelGlyphColumns + 1;
constexpr int kRowsAboveGlyph = 2;
constexpr int kCellRows = kRowsAboveGlyph + kPixelGlyphRows;
constexpr int kRowsAboveBaseline = kRowsAboveGlyph + kPixelGlyphRowsOnBaseline;

// Characters without a glyph of their own are shown as an empty box.
constexpr PixelGlyph kMissingGlyph = {
    0, {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"}};

const PixelGlyph& GlyphOf(char32_t character) {
  const PixelGlyph* glyph = FindPixelGlyph(character);
  return glyph != nullptr ? *glyph : kMissingGlyph;
}

int Scale(int pixelSize) {
  return std::max(1, pixelSize / kCellRows);
}

class BuiltinTextRasterizer : public TextRasterizer {
 public:
  LineMetrics Metrics(const FontRequest&, int pixelSize) override {
    const int scale = Scale(pixelSize);
    return {kCellColumns * scale, kRowsAboveBaseline * scale, kCellRows * scale};
  }

  LineImage RenderLine(const FontRequest& font, int pixelSize,
                       std::string_view cp1252Line) override {
    const int scale = Scale(pixelSize);
    const LineMetrics metrics = Metrics(font, pixelSize);
    LineImage image;
    // An empty line gives width 0 and no coverage, but keeps its height and baseline.
    image.width = metrics.advance * static_cast<int>(cp1252Line.size());
    image.height = metrics.lineHeight;
    image.baseline = metrics.ascent;
    image.coverage.assign(
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    for (std::size_t i = 0; i < cp1252Line.size(); ++i) {
      const PixelGlyph& glyph = GlyphOf(platform::Cp1252CodePoint(cp1252Line[i]));
      const int left = static_cast<int>(i) * metrics.advance;
      for (int row = 0; row < kPixelGlyphRows; ++row) {
        for (int column = 0; column < kPixelGlyphColumns; ++column) {
          if (!glyph.Ink(column, row)) continue;
          // Each dot fills a square of scale x scale. At scale 2, column 3 of row 0 in the second
          // character covers x 18 to 19 and y 4 to 5.
          for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
              const int x = left + column * scale + dx;
              const int y = (kRowsAboveGlyph + row) * scale + dy;
              image.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(x)] = 255;
            }
          }
        }
      }
    }
    return image;
  }
};

}  // namespace

std::unique_ptr<TextRasterizer> MakeBuiltinTextRasterizer() {
  return std::make_unique<BuiltinTextRasterizer>();
}

}  // namespace merrow::sim::render
