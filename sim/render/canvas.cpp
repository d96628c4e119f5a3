/*
 * Implements the canvas over a single vector of pixels in which (x, y) lies at y * width + x.
 * Single-pixel access checks its point, while FillRect and Scaled settle their bounds first and
 * then work on whole rows through raw pointers.
 */
#include "sim/render/canvas.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace merrow::sim::render {

Canvas::Canvas(int width, int height, Pixel fill) : width_(width), height_(height) {
  if (width < 0 || height < 0) throw std::invalid_argument("a canvas cannot have a negative size");
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

Pixel Canvas::At(int x, int y) const {
  if (!Contains(x, y)) return {};
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

void Canvas::Blend(int x, int y, Pixel colour, std::uint8_t coverage) {
  if (!Contains(x, y) || coverage == 0) return;
  // Full coverage stores the colour with its own alpha, which the mixing below would not use.
  if (coverage == 255) {
    Set(x, y, colour);
    return;
  }
  const Pixel under = At(x, y);
  const auto mix = [coverage](std::uint8_t over, std::uint8_t below) {
    // Adding 127 rounds to the nearest value. With 200 over 100 at coverage 64: (12800 + 19100 +
    // 127) / 255 = 125.
    return static_cast<std::uint8_t>((over * coverage + below * (255 - coverage) + 127) / 255);
  };
  Set(x, y,
      {mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b),
       std::max(under.a, coverage)});
}

void Canvas::Fill(Pixel pixel) {
  std::fill(pixels_.begin(), pixels_.end(), pixel);
}

void Canvas::Reset(int width, int height, Pixel fill) {
  // Checked before any member changes, so a refused size leaves the canvas as it was.
  if (width < 0 || height < 0) throw std::invalid_argument("a canvas cannot have a negative size");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void Canvas::FillRect(int x, int y, int width, int height, Pixel pixel) {
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  // Clipping keeps the far edge in place: x = -2 with width 5 fills columns 0 to 2.
  const int right = std::min(x + width, width_);
  const int bottom = std::min(y + height, height_);
  // A reversed range must not reach std::fill. Rows need no such test, as the loop does not run
  // when bottom is not below top.
  if (left >= right) return;
  for (int row = top; row < bottom; ++row) std::fill(Row(row) + left, Row(row) + right, pixel);
}

Canvas Scaled(const Canvas& canvas, int scale) {
  if (scale < 1 || scale > kLargestScale) {
    throw std::invalid_argument("the scale must be a whole number from 1 to " +
                                std::to_string(kLargestScale));
  }
  Canvas scaled(canvas.width() * scale, canvas.height() * scale);
  const Pixel* source = canvas.pixels().data();
  for (int y = 0; y < scaled.height(); ++y) {
    // Integer division repeats each source row: at scale 3, rows 0 to 2 all read source row 0.
    const Pixel* sourceRow =
        source + static_cast<std::size_t>(y / scale) * static_cast<std::size_t>(canvas.width());
    Pixel* row = scaled.Row(y);
    for (int x = 0; x < scaled.width(); ++x) row[x] = sourceRow[x / scale];
  }
  return scaled;
}

}  // namespace merrow::sim::render
