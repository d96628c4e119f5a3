/*
 * Draws a text into a box on the canvas. DrawString cuts the text, fills the background, settles
 * the em size, splits the text into lines and blends the coverage of each line's image, clipped to
 * the box. Without a size in the look it asks StringPixelSize, which tries sizes against the
 * rasterizer's metrics. Nothing is kept between calls.
 */
#include "sim/render/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace merrow::sim::render {
namespace {

// A maxChars of 0 or less leaves the width out, so the height alone decides.
bool Fits(TextRasterizer& fonts, const FontRequest& font, int pixelSize, int boxWidth,
          int boxHeight, int maxChars) {
  const LineMetrics metrics = fonts.Metrics(font, pixelSize);
  return metrics.lineHeight <= boxHeight &&
         (maxChars <= 0 || metrics.advance * maxChars <= boxWidth);
}

// The views point into text, so its bytes must outlive them. There is at least one line: an empty
// text gives one empty line, and "A\n" gives "A" and an empty one.
std::vector<std::string_view> Lines(std::string_view text, bool singleLine) {
  std::vector<std::string_view> lines;
  if (singleLine) {
    lines.push_back(text);
    return lines;
  }
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

int StringPixelSize(TextRasterizer& fonts, const FontRequest& font, int boxWidth, int boxHeight,
                    int maxChars) {
  if (boxWidth <= 0 || boxHeight <= 0) return 1;
  int size = boxHeight;
  // Two proportional steps come close; single steps make sure.
  for (int step = 0; step < 2 && !Fits(fonts, font, size, boxWidth, boxHeight, maxChars); ++step) {
    const LineMetrics metrics = fonts.Metrics(font, size);
    if (metrics.lineHeight > boxHeight && metrics.lineHeight > 0) {
      size = std::max(1, size * boxHeight / metrics.lineHeight);
    }
    // This width was measured before the height cut, so the two cuts multiply and may go too low;
    // the last loop climbs back. In a 194 x 68 box with nine characters, a line height of 80 and
    // an advance of 41 at size 68 give 68 * 68 / 80 = 57, then 57 * 194 / 369 = 29.
    const int lineWidth = metrics.advance * maxChars;
    if (maxChars > 0 && lineWidth > boxWidth && lineWidth > 0) {
      size = std::max(1, size * boxWidth / lineWidth);
    }
  }
  while (size > 1 && !Fits(fonts, font, size, boxWidth, boxHeight, maxChars)) --size;
  while (size < boxHeight && Fits(fonts, font, size + 1, boxWidth, boxHeight, maxChars)) ++size;
  // Size 1 can come back although it does not fit, as the search goes no lower.
  return size;
}

void DrawString(Canvas& canvas, TextRasterizer& fonts, Point topLeft, int boxWidth, int boxHeight,
                std::string_view cp1252Text, const StringLook& look) {
  if (boxWidth <= 0 || boxHeight <= 0) return;
  std::string_view text = cp1252Text.substr(0, cp1252Text.find('\0'));
  if (look.maxChars > 0 && text.size() > static_cast<std::size_t>(look.maxChars)) {
    text = text.substr(0, static_cast<std::size_t>(look.maxChars));
  }
  if (look.background != 0 || look.opaqueBackground) {
    canvas.FillRect(topLeft.x, topLeft.y, boxWidth, boxHeight, FromColorRef(look.background));
  }
  const int pixelSize = look.pixelSize > 0
                            ? look.pixelSize
                            : StringPixelSize(fonts, look.font, boxWidth, boxHeight, look.maxChars);
  const bool singleLine = (look.drawFlags & kTextSingleLine) != 0;
  const std::vector<std::string_view> lines = Lines(text, singleLine);
  const Pixel colour = FromColorRef(look.foreground);
  int lineTop = 0;
  for (std::string_view line : lines) {
    const LineImage image = fonts.RenderLine(look.font, pixelSize, line);
    int left = 0;
    if ((look.drawFlags & kTextCenter) != 0) {
      // Negative for a line wider than the box, which then loses columns on both sides: a width of
      // 121 in a box of 100 gives -10, so columns 10 to 109 are drawn.
      left = (boxWidth - image.width) / 2;
    } else if ((look.drawFlags & kTextRight) != 0) {
      left = boxWidth - image.width;
    }
    int top = lineTop;
    if (singleLine && (look.drawFlags & kTextVerticalCenter) != 0) {
      top = (boxHeight - image.height) / 2;
    } else if (singleLine && (look.drawFlags & kTextBottom) != 0) {
      top = boxHeight - image.height;
    }
    // The image's columns and rows inside the box.
    const int fromX = std::max(0, -left);
    const int toX = std::min(image.width, boxWidth - left);
    const int fromY = std::max(0, -top);
    const int toY = std::min(image.height, boxHeight - top);
    for (int y = fromY; y < toY; ++y) {
      const std::uint8_t* coverage =
          image.coverage.data() +
          static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
      for (int x = fromX; x < toX; ++x) {
        canvas.Blend(topLeft.x + left + x, topLeft.y + top + y, colour, coverage[x]);
      }
    }
    lineTop += image.height;
  }
}

}  // namespace merrow::sim::render
