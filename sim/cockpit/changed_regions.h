#pragma once
// Where two drawings of the panel differ, as a few rectangles: the canvas is compared in
// tiles, neighbouring changed tiles are joined, and each rectangle is cut down to the changed
// pixels it holds, so that it never reaches into a neighbour's pixels that stayed.

#include <vector>

#include "sim/render/canvas.h"

namespace merrow::sim::cockpit {

struct Region {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Region&, const Region&) = default;
};

inline constexpr int kTilePixels = 16;

// The rectangles that hold every pixel in which the two differ, none overlapping another's
// changed pixels; none when they are equal. Throws std::invalid_argument when their sizes
// differ.
std::vector<Region> ChangedRegions(const render::Canvas& before, const render::Canvas& after);

// Whether the two overlap or touch at an edge.
bool Touching(const Region& a, const Region& b);
// The smallest rectangle holding both.
Region Union(const Region& a, const Region& b);

}  // namespace merrow::sim::cockpit
