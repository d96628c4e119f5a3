/*
 * Turns a shading function into pixels. Paint samples the shader on a grid inside each pixel,
 * averages the colours it gets and stores the mean through RgbPicture::Set, which also marks the
 * pixel opaque. Colours stay as doubles until then, so sums may go beyond 1 on the way and are
 * clamped only when stored.
 */
#include "tools/gaugeart/art_canvas.h"

#include <algorithm>
#include <cmath>

namespace merrow::tools {
namespace {

std::uint8_t ToByte(double channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0));
}

}  // namespace

Colour Mix(const Colour& a, const Colour& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(const Colour& c, double factor) {
  return {c.r * factor, c.g * factor, c.b * factor};
}

Colour Add(const Colour& a, const Colour& b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}

// opaque_ takes its size from pixels_, so pixels_ has to stay declared before it.
RgbPicture::RgbPicture(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      opaque_(pixels_.size(), false) {}

// Row by row from the top, with no range check: callers keep x and y inside the picture.
std::size_t RgbPicture::Index(int x, int y) const {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x);
}

void RgbPicture::Set(int x, int y, const Colour& colour) {
  Rgb rgb{ToByte(colour.r), ToByte(colour.g), ToByte(colour.b)};
  // Tested after rounding, so a nearly black channel such as 0.001 (0.255, rounded to 0) is caught
  // too.
  if (rgb == Rgb{}) rgb = {1, 1, 1};
  pixels_[Index(x, y)] = rgb;
  opaque_[Index(x, y)] = true;
}

void RgbPicture::Clear(int x, int y) {
  pixels_[Index(x, y)] = {};
  opaque_[Index(x, y)] = false;
}

void Paint(RgbPicture& picture, const Shader& shader, int samplesPerAxis) {
  const int samples = samplesPerAxis * samplesPerAxis;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      Colour sum;
      int covered = 0;
      for (int sy = 0; sy < samplesPerAxis; ++sy) {
        for (int sx = 0; sx < samplesPerAxis; ++sx) {
          // Samples sit in the middle of their cells: with 4 per axis, at 0.125, 0.375, 0.625 and
          // 0.875.
          const double px = x + (sx + 0.5) / samplesPerAxis;
          const double py = y + (sy + 0.5) / samplesPerAxis;
          if (const std::optional<Colour> colour = shader(px, py)) {
            sum = Add(sum, *colour);
            ++covered;
          }
        }
      }
      // Dividing by the covered samples, not by all of them, keeps an edge pixel at full colour: 8
      // of 16 is enough to paint it.
      if (covered * 2 >= samples) picture.Set(x, y, Scale(sum, 1.0 / covered));
    }
  }
}

}  // namespace merrow::tools
