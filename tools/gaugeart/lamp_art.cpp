#include "tools/gaugeart/lamp_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace merrow::tools {
namespace {

constexpr double kGlassShare = 0.66;  // glass radius over the ring's outer radius

double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// How much a surface tilted outwards at the point's direction faces the light: 1 towards the
// top left, -1 away from it.
double Facing(double dx, double dy, double r) {
  if (r <= 0.0) return 0.0;
  return (-dx - dy) / (r * std::numbers::sqrt2);
}

Colour Chrome(double brightness) {
  return {brightness * 0.94, brightness * 0.96, brightness};
}

// t runs across the ring from its inner edge (0) to its outer edge (1).
Colour RingColour(double t, double dx, double dy, double r, double outerRadius) {
  const double facing = Facing(dx, dy, r);
  if (t < 0.2) return Chrome(0.45 - 0.3 * facing);   // inner bevel, falling towards the glass
  if (t > 0.78) return Chrome(0.55 + 0.4 * facing);  // outer bevel, rounding off
  // The flat face mirrors a bright sky over a dark ground, with a sharp horizon.
  const double height = -dy / outerRadius + 0.25 * (t - 0.5) - 0.1 * dx / outerRadius;
  const double sky = SmoothStep(-0.08, 0.08, height);
  double brightness = 0.3 + 0.62 * sky + 0.08 * facing;
  // Thin grooves where the face meets the bevels.
  brightness *= 1.0 - 0.35 * (1.0 - SmoothStep(0.0, 0.05, t - 0.2));
  brightness *= 1.0 - 0.35 * (1.0 - SmoothStep(0.0, 0.05, 0.78 - t));
  return Chrome(brightness);
}

Colour GlassColour(const LampGlass& glass, double dx, double dy, double glassRadius) {
  const double u = std::hypot(dx, dy) / glassRadius;
  Colour colour = Mix(glass.centre, glass.edge, std::pow(u, 1.5));
  // Concentric ribs of the lens, and the ring's shadow at the rim.
  colour = Scale(colour, 1.0 + 0.07 * std::cos(u * std::numbers::pi * 7.0));
  colour = Scale(colour, 1.0 - 0.45 * SmoothStep(0.82, 1.0, u));
  // The window's reflection: a soft oval up and to the left of the centre.
  const double hx = dx / glassRadius + 0.36;
  const double hy = dy / glassRadius + 0.40;
  const double along = (hx - hy) / std::numbers::sqrt2;
  const double across = (hx + hy) / std::numbers::sqrt2;
  const double d2 = along * along / (0.3 * 0.3) + across * across / (0.16 * 0.16);
  if (d2 < 1.0) {
    const double spot = glass.highlight * (1.0 - d2) * (1.0 - d2);
    colour = Mix(colour, Colour{1.0, 1.0, 1.0}, spot);
  }
  return colour;
}

}  // namespace

LampGlass DullRedGlass() {
  return {{0.44, 0.08, 0.07}, {0.22, 0.03, 0.03}, 0.35};
}

LampGlass BrightRedGlass() {
  return {{1.0, 0.3, 0.22}, {0.8, 0.02, 0.02}, 0.7};
}

LampGlass DullGreenGlass() {
  return {{0.1, 0.3, 0.13}, {0.04, 0.14, 0.06}, 0.35};
}

LampGlass BrightGreenGlass() {
  return {{0.62, 1.0, 0.5}, {0.05, 0.72, 0.12}, 0.7};
}

RgbPicture DrawRingedLamp(int sizePixels, const LampGlass& glass) {
  RgbPicture picture(sizePixels, sizePixels);
  const double centre = sizePixels / 2.0;
  const double outerRadius = centre - 0.3;
  const double glassRadius = outerRadius * kGlassShare;
  Paint(picture, [&](double x, double y) -> std::optional<Colour> {
    const double dx = x - centre;
    const double dy = y - centre;
    const double r = std::hypot(dx, dy);
    if (r > outerRadius) return std::nullopt;
    if (r < glassRadius) return GlassColour(glass, dx, dy, glassRadius);
    return RingColour((r - glassRadius) / (outerRadius - glassRadius), dx, dy, r, outerRadius);
  });
  return picture;
}

}  // namespace merrow::tools
