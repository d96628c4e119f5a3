#include "sim/render/elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace merrow::sim::render {
namespace {

struct Turn {
  double cos = 1;
  double sin = 0;
};

// Whole quarter turns are exact, so that they move pixels without rounding error.
Turn TurnOf(double angleDegrees) {
  const double quarters = angleDegrees / 90.0;
  if (quarters == std::floor(quarters) && std::abs(quarters) < 1e9) {
    const auto quarter = static_cast<long long>(quarters) % 4;
    static constexpr std::array<Turn, 4> kQuarters = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    return kQuarters[static_cast<std::size_t>((quarter + 4) % 4)];
  }
  const double radians = angleDegrees * std::numbers::pi / 180.0;
  return {std::cos(radians), std::sin(radians)};
}

int RoundToPixel(double value) {
  return static_cast<int>(std::floor(value + 0.5));
}

}  // namespace

void DrawImage(Canvas& canvas, const PaletteBitmap& bitmap, Point topLeft) {
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      const Pixel pixel = bitmap.At(x, y);
      if (pixel.a != 0) canvas.Set(topLeft.x + x, topLeft.y + y, pixel);
    }
  }
}

void DrawNeedle(Canvas& canvas, const PaletteBitmap& bitmap, Point position, Point pivot,
                double angleDegrees) {
  if (!std::isfinite(angleDegrees)) return;
  const Turn turn = TurnOf(angleDegrees);
  // The bitmap's corners relative to the pivot, turned, bound the pixels to visit.
  double left = 0, right = 0, top = 0, bottom = 0;
  const std::array<std::array<double, 2>, 4> corners = {{
      {-pivot.x - 0.5, -pivot.y - 0.5},
      {bitmap.width() - pivot.x - 0.5, -pivot.y - 0.5},
      {-pivot.x - 0.5, bitmap.height() - pivot.y - 0.5},
      {bitmap.width() - pivot.x - 0.5, bitmap.height() - pivot.y - 0.5},
  }};
  for (const auto& [cx, cy] : corners) {
    const double x = cx * turn.cos - cy * turn.sin;
    const double y = cx * turn.sin + cy * turn.cos;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  const int fromY = std::max(position.y + static_cast<int>(std::floor(top)), 0);
  const int toY = std::min(position.y + static_cast<int>(std::ceil(bottom)), canvas.height() - 1);
  const int fromX = std::max(position.x + static_cast<int>(std::floor(left)), 0);
  const int toX = std::min(position.x + static_cast<int>(std::ceil(right)), canvas.width() - 1);
  for (int y = fromY; y <= toY; ++y) {
    for (int x = fromX; x <= toX; ++x) {
      const double dx = x - position.x;
      const double dy = y - position.y;
      const int sourceX = pivot.x + RoundToPixel(dx * turn.cos + dy * turn.sin);
      const int sourceY = pivot.y + RoundToPixel(-dx * turn.sin + dy * turn.cos);
      const Pixel pixel = bitmap.At(sourceX, sourceY);
      if (pixel.a != 0) canvas.Set(x, y, pixel);
    }
  }
}

Point SliderTopLeft(Point position, double valueX, double scaleX, double valueY, double scaleY) {
  const double dx = valueX * scaleX;
  const double dy = valueY * scaleY;
  if (!std::isfinite(dx) || !std::isfinite(dy) || std::abs(dx) > 1e6 || std::abs(dy) > 1e6) {
    return position;
  }
  return {position.x + RoundToPixel(dx), position.y + RoundToPixel(dy)};
}

namespace {

int AxisOffset(double value, AxisRange range, int travel) {
  if (travel <= 0 || !(range.max > range.min) || std::isnan(value)) return 0;
  const double share =
      (std::clamp(value, range.min, range.max) - range.min) / (range.max - range.min);
  return RoundToPixel(share * travel);
}

}  // namespace

Point MovingImageOffset(const PaletteBitmap& strip, const PaletteBitmap& window, double valueX,
                        AxisRange rangeX, double valueY, AxisRange rangeY) {
  return {AxisOffset(valueX, rangeX, strip.width() - window.width()),
          AxisOffset(valueY, rangeY, strip.height() - window.height())};
}

void DrawMovingImage(Canvas& canvas, const PaletteBitmap& strip, const PaletteBitmap& window,
                     Point position, Point stripOffset) {
  for (int y = 0; y < window.height(); ++y) {
    for (int x = 0; x < window.width(); ++x) {
      if (!window.Opaque(x, y)) continue;
      const Pixel pixel = strip.At(stripOffset.x + x, stripOffset.y + y);
      if (pixel.a != 0) canvas.Set(position.x + x, position.y + y, pixel);
    }
  }
}

std::optional<int> IconImage(double value, int imageCount) {
  if (!(value > -1.0) || !(value < imageCount)) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace merrow::sim::render
