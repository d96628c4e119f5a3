#pragma once
// Turns one line of Windows-1252 text into coverage (0 to 255 per pixel) for string elements.
// Natively fonts come from fontconfig and FreeType ("Courier New" resolves to a
// metric-compatible face such as Liberation Mono). The Windows build of fsim has neither
// library, so it draws with the built-in bitmap font; that font is also the native fallback
// when fontconfig finds no face at all. Text drawn with the two differs in its pixels, never in
// where a string element sits or what it says.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace merrow::sim::render {

struct FontRequest {
  std::string family;  // Windows-1252
  int weight = 400;    // 100 to 900, 400 normal, 700 bold
  friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

struct LineMetrics {
  int advance = 0;     // pixels from one character to the next (of '0' where they differ)
  int ascent = 0;      // pixels above the baseline
  int lineHeight = 0;  // pixels from one line to the next
};

struct LineImage {
  int width = 0;
  int height = 0;                      // the line's height, lineHeight of the metrics
  int baseline = 0;                    // rows above the baseline, the metrics' ascent
  std::vector<std::uint8_t> coverage;  // rows top first
  std::uint8_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
  }
};

class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  // pixelSize is the font's em size in pixels (at least 1).
  virtual LineMetrics Metrics(const FontRequest& font, int pixelSize) = 0;
  virtual LineImage RenderLine(const FontRequest& font, int pixelSize,
                               std::string_view cp1252Line) = 0;
};

std::unique_ptr<TextRasterizer> MakeBuiltinTextRasterizer();
// The best the build has: fontconfig and FreeType natively, else the built-in font.
std::unique_ptr<TextRasterizer> MakeSystemTextRasterizer();

}  // namespace merrow::sim::render
