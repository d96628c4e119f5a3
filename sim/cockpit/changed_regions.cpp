#include "sim/cockpit/changed_regions.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace merrow::sim::cockpit {
namespace {

// Edges exclusive at the right and bottom.
struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  void Add(const Box& other) {
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
  }
  Region AsRegion() const { return {left, top, right - left, bottom - top}; }
};

// A rectangle still growing downwards, with the tiles of the last tile row it reached.
struct OpenRegion {
  Box box;
  int firstTile = 0;
  int lastTile = 0;
};

const render::Pixel* RowOf(const render::Canvas& canvas, int y) {
  return canvas.pixels().data() +
         static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width());
}

bool Differ(const render::Pixel* a, const render::Pixel* b, int count) {
  return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(render::Pixel)) != 0;
}

}  // namespace

std::vector<Region> ChangedRegions(const render::Canvas& before, const render::Canvas& after) {
  if (before.width() != after.width() || before.height() != after.height()) {
    throw std::invalid_argument("only drawings of one size can be compared");
  }
  const int width = after.width();
  const int tilesAcross = (width + kTilePixels - 1) / kTilePixels;
  std::vector<Region> regions;
  std::vector<OpenRegion> open;
  std::vector<std::optional<Box>> tiles(static_cast<std::size_t>(tilesAcross));
  for (int top = 0; top < after.height(); top += kTilePixels) {
    const int bottom = std::min(top + kTilePixels, after.height());
    std::fill(tiles.begin(), tiles.end(), std::nullopt);
    for (int y = top; y < bottom; ++y) {
      const render::Pixel* was = RowOf(before, y);
      const render::Pixel* now = RowOf(after, y);
      if (!Differ(was, now, width)) continue;
      for (int tile = 0; tile < tilesAcross; ++tile) {
        const int from = tile * kTilePixels;
        const int to = std::min(from + kTilePixels, width);
        if (!Differ(was + from, now + from, to - from)) continue;
        int first = from;
        while (was[first] == now[first]) ++first;
        int last = to - 1;
        while (was[last] == now[last]) --last;
        const Box changed{first, y, last + 1, y + 1};
        auto& box = tiles[static_cast<std::size_t>(tile)];
        if (box) {
          box->Add(changed);
        } else {
          box = changed;
        }
      }
    }
    // Runs of changed tiles, each joined with the open rectangles above it that it touches.
    std::vector<OpenRegion> next;
    for (int tile = 0; tile < tilesAcross;) {
      if (!tiles[static_cast<std::size_t>(tile)]) {
        ++tile;
        continue;
      }
      OpenRegion run{*tiles[static_cast<std::size_t>(tile)], tile, tile};
      while (run.lastTile + 1 < tilesAcross && tiles[static_cast<std::size_t>(run.lastTile + 1)]) {
        ++run.lastTile;
        run.box.Add(*tiles[static_cast<std::size_t>(run.lastTile)]);
      }
      tile = run.lastTile + 1;
      for (auto above = open.begin(); above != open.end();) {
        if (above->lastTile >= run.firstTile && above->firstTile <= run.lastTile) {
          run.box.Add(above->box);
          above = open.erase(above);
        } else {
          ++above;
        }
      }
      // A rectangle joined from above may reach past the run's own tiles.
      for (auto beside = next.begin(); beside != next.end();) {
        if (Touching(beside->box.AsRegion(), run.box.AsRegion())) {
          run.box.Add(beside->box);
          run.firstTile = std::min(run.firstTile, beside->firstTile);
          run.lastTile = std::max(run.lastTile, beside->lastTile);
          beside = next.erase(beside);
        } else {
          ++beside;
        }
      }
      next.push_back(run);
    }
    for (const OpenRegion& ended : open) regions.push_back(ended.box.AsRegion());
    open = std::move(next);
  }
  for (const OpenRegion& ended : open) regions.push_back(ended.box.AsRegion());
  return regions;
}

bool Touching(const Region& a, const Region& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
         b.y <= a.y + a.height;
}

Region Union(const Region& a, const Region& b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace merrow::sim::cockpit
