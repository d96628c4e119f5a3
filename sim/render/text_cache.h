#pragma once
// A text rasterizer that remembers what another one gave: the metrics of each font and size,
// and the images of the lines drawn lately, so that a panel redrawing the same texts every
// frame renders each of them once. What it answers is what the other one answers.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "sim/render/text_rasterizer.h"

namespace merrow::sim::render {

class CachedTextRasterizer final : public TextRasterizer {
 public:
  // Past this many line images the cache starts afresh, so that texts which keep changing
  // hold no more memory than this.
  static constexpr std::size_t kMostLines = 512;

  explicit CachedTextRasterizer(TextRasterizer& fonts) : fonts_(fonts) {}

  LineMetrics Metrics(const FontRequest& font, int pixelSize) override;
  LineImage RenderLine(const FontRequest& font, int pixelSize,
                       std::string_view cp1252Line) override;
  // The same image as RenderLine, held by the cache until the next call.
  const LineImage& Line(const FontRequest& font, int pixelSize, std::string_view cp1252Line);

  std::size_t linesHeld() const { return lines_.size(); }

 private:
  struct LineKey {
    std::string family;
    int weight = 0;
    int pixelSize = 0;
    std::string text;
  };
  struct LineKeyView {
    std::string_view family;
    int weight = 0;
    int pixelSize = 0;
    std::string_view text;
  };
  struct KeyOrder {
    using is_transparent = void;
    static LineKeyView View(const LineKey& key) {
      return {key.family, key.weight, key.pixelSize, key.text};
    }
    static LineKeyView View(const LineKeyView& key) { return key; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      const LineKeyView left = View(a);
      const LineKeyView right = View(b);
      return std::tie(left.pixelSize, left.weight, left.family, left.text) <
             std::tie(right.pixelSize, right.weight, right.family, right.text);
    }
  };

  TextRasterizer& fonts_;
  std::map<LineKey, LineMetrics, KeyOrder> metrics_;  // text empty
  std::map<LineKey, LineImage, KeyOrder> lines_;
};

}  // namespace merrow::sim::render
