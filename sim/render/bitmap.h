#pragma once
// 8-bit palette bitmaps as the modules' resources carry them: a device-independent bitmap
// (BITMAPINFOHEADER, palette, rows), with or without the 14-byte file header in front. A
// palette entry of pure black marks a transparent pixel, unless the bitmap is made with black
// opaque (an element without the transparency flag).

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "sim/render/canvas.h"

namespace merrow::sim::render {

class BitmapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PaletteBitmap {
 public:
  PaletteBitmap() = default;
  // Rows top first, one palette index per pixel.
  PaletteBitmap(int width, int height, std::array<Pixel, 256> palette,
                std::vector<std::uint8_t> indices, bool blackOpaque = false);

  // The same bitmap with pure black drawn as black.
  PaletteBitmap WithOpaqueBlack() const;

  int width() const { return width_; }
  int height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Inline: drawing calls these for every pixel.
  std::uint8_t IndexAt(int x, int y) const {
    if (!Contains(x, y)) return 0;
    return indices_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x)];
  }
  // The pixel's colour; transparent (alpha 0) where the palette entry is pure black or the
  // point lies outside the bitmap.
  Pixel At(int x, int y) const { return Contains(x, y) ? palette_[IndexAt(x, y)] : Pixel{}; }
  // The row's palette indices; y must lie inside the bitmap.
  const std::uint8_t* Row(int y) const {
    return indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  const Pixel& Colour(std::uint8_t index) const { return palette_[index]; }

  // A stretch of opaque pixels in a row, columns from (inclusive) to (exclusive).
  struct OpaqueRun {
    int from = 0;
    int to = 0;
  };
  // The row's colours, resolved through the palette; y must lie inside the bitmap.
  const Pixel* ColourRow(int y) const {
    return colours_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  // The row's opaque runs, left to right; y must lie inside the bitmap.
  std::span<const OpaqueRun> OpaqueRuns(int y) const {
    const auto row = static_cast<std::size_t>(y);
    return std::span<const OpaqueRun>(runs_).subspan(rowRunsAt_[row],
                                                     rowRunsAt_[row + 1] - rowRunsAt_[row]);
  }
  bool Opaque(int x, int y) const { return At(x, y).a != 0; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::array<Pixel, 256> palette_{};
  std::vector<std::uint8_t> indices_;
  // Drawing copies whole runs of colours instead of looking each pixel up.
  std::vector<Pixel> colours_;
  std::vector<OpaqueRun> runs_;
  std::vector<std::size_t> rowRunsAt_ = {0};  // row y's runs start at rowRunsAt_[y]
};

// Throws BitmapError for anything but an uncompressed 8-bit bitmap whose rows lie inside the
// bytes.
PaletteBitmap DecodeBitmap(std::span<const std::uint8_t> bytes);

}  // namespace merrow::sim::render
