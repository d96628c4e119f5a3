/*
 * Checks ChangedRegions by drawing white pixels on a copy of a grey canvas and comparing the two.
 * The first test pins exact rectangles for hand-made patterns, the second checks the properties of
 * the rectangles over random scatters, and the last passes canvases of unequal size.
 */
#include "sim/cockpit/changed_regions.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <utility>

namespace merrow::sim::cockpit {
namespace {

using Points = std::vector<std::pair<int, int>>;

constexpr render::Pixel kPanel{58, 60, 62, 255};
constexpr render::Pixel kInk{255, 255, 255, 255};

// Draws on a copy, so the canvas passed in stays the untouched side of the comparison.
render::Canvas With(const render::Canvas& canvas, const Points& changed) {
  render::Canvas drawn = canvas;
  for (const auto& [x, y] : changed) drawn.Set(x, y, kInk);
  return drawn;
}

// The right and bottom edges are exclusive: x 3 with width 1 holds column 3 only.
bool Inside(const Region& region, int x, int y) {
  return x >= region.x && y >= region.y && x < region.x + region.width &&
         y < region.y + region.height;
}

TEST(ChangedRegionsTest, FindsTheChangedPixelsAndJoinsOnlyNeighbouringTiles) {
  // With tiles of 16 pixels, 40 by 20 leaves a last tile column 8 wide and a last tile row 4 high,
  // so the cases reach cut-off tiles too.
  const render::Canvas before(40, 20, kPanel);
  const struct {
    const char* what;
    Points changed;
    std::vector<Region> expected;
  } cases[] = {
      {"nothing", {}, {}},
      {"one pixel", {{3, 4}}, {{3, 4, 1, 1}}},
      {"a line across a tile edge", {{10, 5}, {15, 5}, {16, 5}, {20, 5}}, {{10, 5, 11, 1}}},
      {"a line across a tile row", {{5, 12}, {5, 16}, {5, 19}}, {{5, 12, 1, 8}}},
      {"far apart", {{1, 1}, {38, 18}}, {{1, 1, 1, 1}, {38, 18, 1, 1}}},
      {"tiles meeting at a corner only", {{15, 15}, {16, 16}}, {{15, 15, 1, 1}, {16, 16, 1, 1}}},
      // Two runs in the second tile row, apart, that meet one rectangle above become one.
      {"a U", {{2, 2}, {20, 2}, {35, 2}, {2, 18}, {35, 18}}, {{2, 2, 34, 17}}},
      {"the last pixel", {{39, 19}}, {{39, 19, 1, 1}}},
  };
  for (const auto& c : cases) {
    // The vectors are compared element by element, so the order of the rectangles counts as well.
    // In the line across a tile edge, x 10 to 15 and 16 to 20 join into x 10 with width 20 - 10 +
    // 1 = 11.
    EXPECT_EQ(ChangedRegions(before, With(before, c.changed)), c.expected) << c.what;
  }
}

// Over seeded random scatters: every changed pixel in a region, every region's edges on a
// changed pixel, and no two regions sharing a pixel.
TEST(ChangedRegionsTest, RegionsHoldEveryChangeTightlyAndApart) {
  // The fixed seed lets a failing round be repeated.
  std::mt19937 random(7);
  const auto below = [&random](int end) {
    return std::uniform_int_distribution<int>(0, end - 1)(random);
  };
  for (int round = 0; round < 200; ++round) {
    const int width = 1 + below(70);
    const int height = 1 + below(50);
    const render::Canvas before(width, height, kPanel);
    Points changed;
    const int count = below(12);
    // Points may repeat, and count may be 0; a rectangle returned for an unchanged canvas would
    // then fail the edge check below.
    for (int i = 0; i < count; ++i) changed.emplace_back(below(width), below(height));
    const render::Canvas after = With(before, changed);
    const std::vector<Region> regions = ChangedRegions(before, after);
    for (const auto& [x, y] : changed) {
      int holding = 0;
      for (const Region& region : regions) holding += Inside(region, x, y) ? 1 : 0;
      // Zero would mean a missed change, two or more an overlap at that pixel.
      EXPECT_EQ(holding, 1) << "round " << round << " pixel " << x << "," << y;
    }
    for (const Region& region : regions) {
      const auto changedAt = [&](int x, int y) { return !(before.At(x, y) == after.At(x, y)); };
      // Each of the four edges needs at least one changed pixel; an edge without one means the
      // rectangle could have been smaller.
      bool left = false, right = false, top = false, bottom = false;
      for (int y = region.y; y < region.y + region.height; ++y) {
        left = left || changedAt(region.x, y);
        right = right || changedAt(region.x + region.width - 1, y);
      }
      for (int x = region.x; x < region.x + region.width; ++x) {
        top = top || changedAt(x, region.y);
        bottom = bottom || changedAt(x, region.y + region.height - 1);
      }
      EXPECT_TRUE(left && right && top && bottom) << "round " << round;
    }
  }
}

TEST(ChangedRegionsTest, DrawingsOfTwoSizesAreRefused) {
  EXPECT_THROW(ChangedRegions(render::Canvas(4, 4), render::Canvas(4, 5)), std::invalid_argument);
}

}  // namespace
}  // namespace merrow::sim::cockpit
