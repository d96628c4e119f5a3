#include "tools/gaugeart/throttle_art.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace merrow::tools {
namespace {

constexpr Colour kRedKnob{0.80, 0.07, 0.05};
constexpr Colour kGreyKnob{0.60, 0.61, 0.63};
constexpr Colour kWhite{1.0, 1.0, 1.0};

// The light comes from the top left, in front of the panel.
struct Direction {
  double x;
  double y;
  double z;
};
constexpr Direction kLight{-0.42, -0.52, 0.74};

struct Knob {
  double centreX;
  double centreY;
  double halfWidth;
  double halfHeight;
  double roundness;  // 2 a ball; higher, squarer outlines with rounded corners
  Colour colour;
  double shine;  // strength of the highlight, 0 to 1
};

struct Stalk {
  double centreX;
  double top;
  double bottom;
  double halfWidth;
};

Colour Metal(double brightness) {
  return {brightness * 0.95, brightness * 0.97, brightness};
}

// A knob shaded as a dome over its outline |u|^n + |v|^n < 1 with the height
// sqrt(1 - |u|^n - |v|^n): diffuse light and a highlight.
std::optional<Colour> KnobColour(const Knob& knob, double x, double y) {
  const double u = (x - knob.centreX) / knob.halfWidth;
  const double v = (y - knob.centreY) / knob.halfHeight;
  const double n = knob.roundness;
  const double outside = std::pow(std::abs(u), n) + std::pow(std::abs(v), n);
  if (outside >= 1.0) return std::nullopt;
  const double height = std::sqrt(1.0 - outside);
  // The dome's normal: its slopes along u and v, and 1 upwards, scaled by the height.
  const double slopeU = n / 2.0 * std::copysign(std::pow(std::abs(u), n - 1.0), u);
  const double slopeV = n / 2.0 * std::copysign(std::pow(std::abs(v), n - 1.0), v);
  const double length = std::sqrt(slopeU * slopeU + slopeV * slopeV + height * height);
  const double nx = slopeU / length;
  const double ny = slopeV / length;
  const double nz = height / length;
  const double diffuse = std::max(0.0, nx * kLight.x + ny * kLight.y + nz * kLight.z);
  // The reflection of the light towards a viewer straight in front.
  const double reflected = 2.0 * diffuse * nz - kLight.z;
  const double highlight = knob.shine * std::pow(std::max(0.0, reflected), 24.0);
  const Colour lit = Scale(knob.colour, 0.22 + 0.85 * diffuse);
  return Mix(lit, kWhite, std::min(1.0, highlight));
}

// A polished round rod: a bright streak left of its axis, dark at the right edge, and
// darker where its foot enters the quadrant.
std::optional<Colour> StalkColour(const Stalk& stalk, double x, double y) {
  if (y < stalk.top || y > stalk.bottom) return std::nullopt;
  const double u = (x - stalk.centreX) / stalk.halfWidth;
  if (std::abs(u) >= 1.0) return std::nullopt;
  const double nz = std::sqrt(1.0 - u * u);
  const double diffuse = std::max(0.0, u * kLight.x + nz * kLight.z);
  const double streak = std::exp(-std::pow((u + 0.35) / 0.22, 2.0));
  double brightness = 0.2 + 0.5 * diffuse + 0.35 * streak;
  const double toFoot = stalk.bottom - y;
  if (toFoot < 6.0) brightness *= 0.55 + 0.45 * toFoot / 6.0;
  return Metal(brightness);
}

RgbPicture DrawLever(PictureSize size, const Knob& knob, double stalkHalfWidth) {
  RgbPicture picture(size.width, size.height);
  const Stalk stalk{knob.centreX, knob.centreY, size.height - 0.5, stalkHalfWidth};
  Paint(picture, [&](double x, double y) -> std::optional<Colour> {
    if (const std::optional<Colour> colour = KnobColour(knob, x, y)) return colour;
    return StalkColour(stalk, x, y);
  });
  return picture;
}

}  // namespace

RgbPicture DrawTransparent(PictureSize size) {
  return RgbPicture(size.width, size.height);
}

RgbPicture DrawOuterLever(PictureSize size) {
  const double centreX = size.width / 2.0;
  const double halfWidth = std::min(centreX - 1.5, 11.0);
  const Knob knob{centreX, 11.0, halfWidth, 10.0, 2.0, kGreyKnob, 0.55};
  return DrawLever(size, knob, 2.6);
}

RgbPicture DrawInnerLever(PictureSize size) {
  const double centreX = size.width / 2.0;
  const Knob knob{centreX, 10.0, centreX - 1.0, 9.0, 4.0, kRedKnob, 0.7};
  return DrawLever(size, knob, 3.2);
}

}  // namespace merrow::tools
