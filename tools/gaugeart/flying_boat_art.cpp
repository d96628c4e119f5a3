/*
 * Decides, for each point Paint asks about, which colour lies there, if any. The shape tests are
 * yes-or-no geometry in unit coordinates, so the same numbers serve at any icon size.
 * DrawFlyingBoatIcon tries aircraft, outline and water in that order, and the first hit hides the
 * later ones, which is why the hull covers the water it dips into. A point that hits nothing gets
 * no colour.
 */
#include "tools/gaugeart/flying_boat_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace merrow::tools {
namespace {

// The drawing is made in unit coordinates: 0 to 1 across and down the icon.
struct Point {
  double x = 0.0;
  double y = 0.0;
};

constexpr Colour kHullTop{0.86, 0.88, 0.9};
constexpr Colour kHullBottom{0.16, 0.22, 0.38};
constexpr Colour kWing{0.74, 0.76, 0.8};
constexpr Colour kNacelle{0.62, 0.64, 0.68};
constexpr Colour kPropeller{0.35, 0.35, 0.37};
constexpr Colour kWindow{0.12, 0.2, 0.34};
constexpr Colour kOutline{0.08, 0.09, 0.12};
constexpr Colour kWaterDeep{0.1, 0.32, 0.62};
constexpr Colour kWaterCrest{0.55, 0.75, 0.95};

constexpr double kWaterline = 0.66;

bool InEllipse(Point p, Point centre, double rx, double ry) {
  const double dx = (p.x - centre.x) / rx;
  const double dy = (p.y - centre.y) / ry;
  return dx * dx + dy * dy <= 1.0;
}

// Even-odd test: it counts the edges crossed by a ray from p towards larger x, and an odd count
// means inside, whichever way round the corners run. Starting j at the last corner closes the
// outline. The unequal y comparison skips level edges, which also keeps the division from meeting
// zero.
template <std::size_t N>
bool InPolygon(Point p, const std::array<Point, N>& corners) {
  bool inside = false;
  for (std::size_t i = 0, j = N - 1; i < N; j = i++) {
    const Point a = corners[i];
    const Point b = corners[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

// The hull: a long body whose keel steps up behind the wing, and a rounded bow.
bool InHull(Point p) {
  if (InEllipse(p, {0.78, 0.58}, 0.13, 0.09)) return true;
  if (p.x < 0.14 || p.x > 0.78) return false;
  const double top = 0.47 + (p.x - 0.14) / (0.78 - 0.14) * 0.02;
  // The keel is at 0.58 for x 0.33 and nears 0.64 just before x 0.52, where it drops to 0.67,
  // level with the lowest point of the bow ellipse.
  const double bottom = p.x >= 0.52 ? 0.67 : 0.52 + (p.x - 0.14) / (0.52 - 0.14) * 0.12;
  return p.y >= top && p.y <= bottom;
}

bool InTail(Point p) {
  constexpr std::array<Point, 4> fin = {{{0.07, 0.2}, {0.16, 0.2}, {0.26, 0.48}, {0.13, 0.5}}};
  constexpr std::array<Point, 4> tailplane = {
      {{0.03, 0.33}, {0.25, 0.33}, {0.25, 0.365}, {0.05, 0.37}}};
  return InPolygon(p, fin) || InPolygon(p, tailplane);
}

bool InWing(Point p) {
  return InEllipse(p, {0.5, 0.335}, 0.2, 0.035);
}

bool InPylon(Point p) {
  constexpr std::array<Point, 4> pylon = {{{0.44, 0.34}, {0.56, 0.34}, {0.6, 0.48}, {0.42, 0.48}}};
  return InPolygon(p, pylon);
}

bool InNacelle(Point p) {
  return InEllipse(p, {0.55, 0.275}, 0.14, 0.05);
}

bool InPropeller(Point p) {
  return p.x >= 0.685 && p.x <= 0.72 && p.y >= 0.15 && p.y <= 0.4;
}

bool InWindow(Point p) {
  constexpr std::array<Point, 4> window = {{{0.78, 0.5}, {0.84, 0.5}, {0.88, 0.55}, {0.78, 0.55}}};
  return InPolygon(p, window);
}

bool InWater(Point p) {
  return InEllipse(p, {0.5, 0.72}, 0.49, 0.09) && p.y >= kWaterline;
}

bool InAircraft(Point p) {
  return InHull(p) || InTail(p) || InWing(p) || InPylon(p) || InNacelle(p) || InPropeller(p);
}

// The aircraft's own colour at a point inside it, lit from above.
Colour AircraftColour(Point p) {
  // The order settles overlaps: the propeller covers the nacelle's nose, and the window must come
  // before the hull, which would otherwise claim its points.
  if (InPropeller(p)) return kPropeller;
  if (InNacelle(p)) return Scale(kNacelle, 1.15 - (p.y - 0.225) * 3.0);
  if (InWing(p)) return Scale(kWing, 1.1 - (p.y - 0.3) * 3.0);
  if (InWindow(p)) return kWindow;
  if (InHull(p)) {
    const double down = std::clamp((p.y - 0.47) / 0.2, 0.0, 1.0);
    return p.y > 0.615 ? kHullBottom : Scale(kHullTop, 1.05 - 0.25 * down);
  }
  return Scale(kWing, 0.95);  // the tail and the pylon
}

Colour WaterColour(Point p) {
  // At the waterline a full crest keeps 0.45 * 0.6 = 0.27 of the crest colour; from y 0.8 down
  // depth is 1 and the waves have faded out.
  const double crest = 0.5 + 0.5 * std::sin(p.x * 38.0 + p.y * 60.0);
  const double depth = std::clamp((p.y - kWaterline) / 0.14, 0.0, 1.0);
  return Mix(Mix(kWaterCrest, kWaterDeep, 0.55 + 0.45 * depth), kWaterDeep, 1.0 - crest * 0.6);
}

}  // namespace

RgbPicture DrawFlyingBoatIcon(int sizePixels) {
  RgbPicture picture(sizePixels, sizePixels);
  const double size = sizePixels;
  // A thin dark edge round the aircraft keeps it apart from any desktop behind it.
  const double edge = 0.7 / size;
  Paint(picture, [&](double x, double y) -> std::optional<Colour> {
    const Point p{x / size, y / size};
    if (InAircraft(p)) return AircraftColour(p);
    // The offset is 0.7 of a pixel, about 0.044 of the icon at size 16 and 0.022 at 32, so the
    // edge stays equally thin in pixels.
    for (const Point d : {Point{edge, 0}, Point{-edge, 0}, Point{0, edge}, Point{0, -edge}}) {
      if (InAircraft({p.x + d.x, p.y + d.y})) return kOutline;
    }
    if (InWater(p)) return WaterColour(p);
    return std::nullopt;
  });
  return picture;
}

}  // namespace merrow::tools
