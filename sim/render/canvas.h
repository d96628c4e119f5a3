#pragma once
// The picture the panel host draws into: RGBA pixels, origin top left, every pixel opaque
// unless cleared to transparent.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace merrow::sim::render {

struct Pixel {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

// A Windows colour value 0x00BBGGRR as an opaque pixel.
constexpr Pixel FromColorRef(std::uint32_t colorRef) {
  return {static_cast<std::uint8_t>(colorRef & 0xFF),
          static_cast<std::uint8_t>((colorRef >> 8) & 0xFF),
          static_cast<std::uint8_t>((colorRef >> 16) & 0xFF), 0xFF};
}

class Canvas {
 public:
  Canvas(int width, int height, Pixel fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Outside the canvas: a transparent pixel.
  Pixel At(int x, int y) const;
  // Outside the canvas: nothing happens.
  void Set(int x, int y, Pixel pixel) {
    if (!Contains(x, y)) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = pixel;
  }
  // Mixes colour over the pixel by coverage 0 (nothing) to 255 (the colour alone).
  void Blend(int x, int y, Pixel colour, std::uint8_t coverage);
  void Fill(Pixel pixel);
  // The canvas at the new size, every pixel the fill; keeps its storage where it suffices.
  void Reset(int width, int height, Pixel fill);
  void FillRect(int x, int y, int width, int height, Pixel pixel);
  const std::vector<Pixel>& pixels() const { return pixels_; }
  // The row's first pixel; y must lie inside the canvas.
  Pixel* Row(int y) {
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }

 private:
  int width_;
  int height_;
  std::vector<Pixel> pixels_;
};

inline constexpr int kLargestScale = 16;

// The canvas drawn scale times as wide and high, each pixel a square of scale x scale
// (nearest neighbour). Throws std::invalid_argument for a scale outside 1 to kLargestScale.
Canvas Scaled(const Canvas& canvas, int scale);

}  // namespace merrow::sim::render
