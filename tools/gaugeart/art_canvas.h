#pragma once
// A picture drawn by a shading function over continuous coordinates, supersampled into
// pixels: a pixel takes the mean colour of the samples the function covers, and stays
// transparent when fewer than half of them are covered (no dark fringe against black).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace merrow::tools {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  bool operator==(const Rgb&) const = default;
};

// Channel values 0 to 1, clamped when stored.
struct Colour {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

Colour Mix(const Colour& a, const Colour& b, double t);
Colour Scale(const Colour& c, double factor);
Colour Add(const Colour& a, const Colour& b);

class RgbPicture {
 public:
  RgbPicture(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Opaque(int x, int y) const { return opaque_[Index(x, y)]; }
  Rgb At(int x, int y) const { return pixels_[Index(x, y)]; }
  // An opaque pixel is never pure black, which is the transparent colour.
  void Set(int x, int y, const Colour& colour);
  void Clear(int x, int y);

 private:
  std::size_t Index(int x, int y) const;

  int width_;
  int height_;
  std::vector<Rgb> pixels_;
  std::vector<bool> opaque_;
};

// Colour at a point in pixel units (the picture's top left corner is 0, 0), or none.
using Shader = std::function<std::optional<Colour>(double x, double y)>;

// Paints the shader over the picture with samplesPerAxis^2 samples a pixel; pixels the shader
// covers by less than half keep what they had.
void Paint(RgbPicture& picture, const Shader& shader, int samplesPerAxis = 4);

}  // namespace merrow::tools
