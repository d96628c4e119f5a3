/*
 * Answers metrics and line images from two maps, and asks the wrapped rasterizer only when a key
 * is absent. Line does the work for images, and RenderLine returns a copy of what it holds.
 */
#include "sim/render/text_cache.h"

namespace merrow::sim::render {

LineMetrics CachedTextRasterizer::Metrics(const FontRequest& font, int pixelSize) {
  // The view key lets a hit be found without building strings; an owning LineKey is made only on
  // insertion.
  const LineKeyView key{font.family, font.weight, pixelSize, {}};
  auto found = metrics_.find(key);
  if (found == metrics_.end()) {
    found = metrics_
                .emplace(LineKey{font.family, font.weight, pixelSize, {}},
                         fonts_.Metrics(font, pixelSize))
                .first;
  }
  return found->second;
}

LineImage CachedTextRasterizer::RenderLine(const FontRequest& font, int pixelSize,
                                           std::string_view cp1252Line) {
  return Line(font, pixelSize, cp1252Line);
}

const LineImage& CachedTextRasterizer::Line(const FontRequest& font, int pixelSize,
                                            std::string_view cp1252Line) {
  const LineKeyView key{font.family, font.weight, pixelSize, cp1252Line};
  auto found = lines_.find(key);
  if (found != lines_.end()) return found->second;
  LineImage image = fonts_.RenderLine(font, pixelSize, cp1252Line);
  // Clearing ends the life of every reference Line returned before. It comes after the lookup, so
  // a hit never empties the cache.
  if (lines_.size() >= kMostLines) lines_.clear();
  return lines_
      .emplace(LineKey{font.family, font.weight, pixelSize, std::string(cp1252Line)},
               std::move(image))
      .first->second;
}

}  // namespace merrow::sim::render
