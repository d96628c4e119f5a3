#include "sim/render/elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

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

// RoundToPixel for the small offsets inside a needle's bounds, without the library call
// std::floor costs per pixel: truncation, one down for a negative value with a fraction.
int RoundSmallToPixel(double value) {
  const double shifted = value + 0.5;
  const int truncated = static_cast<int>(shifted);
  return truncated - (shifted < truncated ? 1 : 0);
}

struct ColumnSpan {
  int from = 0;
  int to = -1;
};

// Where the offset along one axis, a * dx + b, lies in [low, high]: the dx from and to, widened
// by a margin. Nothing when it never does.
bool AxisSpan(double a, double b, double low, double high, double& from, double& to) {
  constexpr double kFlat = 1e-9;
  if (std::abs(a) < kFlat) {
    if (b < low - 1 || b > high + 1) return false;
    return true;
  }
  double first = (low - b) / a;
  double last = (high - b) / a;
  if (first > last) std::swap(first, last);
  from = std::max(from, first);
  to = std::min(to, last);
  return from <= to;
}

// The columns, relative to the position, whose nearest source pixel in the row dy from the
// position may lie inside the bitmap. Two pixels of margin on each side keep every pixel the
// exact per-pixel test would draw; the test still decides each of them.
ColumnSpan NeedleColumns(const PaletteBitmap& bitmap, Point pivot, Turn turn, int dy) {
  constexpr double kMargin = 2;
  constexpr double kFar = 1e7;
  double from = -kFar;
  double to = kFar;
  // sourceX - pivot.x rounds dx * cos + dy * sin, sourceY - pivot.y rounds -dx * sin + dy * cos.
  if (!AxisSpan(turn.cos, dy * turn.sin, -pivot.x - 0.5, bitmap.width() - pivot.x - 0.5, from,
                to) ||
      !AxisSpan(-turn.sin, dy * turn.cos, -pivot.y - 0.5, bitmap.height() - pivot.y - 0.5, from,
                to)) {
    return {};
  }
  return {static_cast<int>(std::floor(std::max(from - kMargin, -kFar))),
          static_cast<int>(std::ceil(std::min(to + kMargin, kFar)))};
}

}  // namespace

void DrawImage(Canvas& canvas, const PaletteBitmap& bitmap, Point topLeft) {
  // The bitmap's columns and rows that land on the canvas.
  const int fromX = std::max(0, -topLeft.x);
  const int toX = std::min(bitmap.width(), canvas.width() - topLeft.x);
  const int fromY = std::max(0, -topLeft.y);
  const int toY = std::min(bitmap.height(), canvas.height() - topLeft.y);
  if (fromX >= toX) return;
  for (int y = fromY; y < toY; ++y) {
    const Pixel* source = bitmap.ColourRow(y);
    Pixel* target = canvas.Row(topLeft.y + y);
    for (const PaletteBitmap::OpaqueRun& run : bitmap.OpaqueRuns(y)) {
      const int from = std::max(run.from, fromX);
      const int to = std::min(run.to, toX);
      if (from < to) std::copy(source + from, source + to, target + topLeft.x + from);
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
    const ColumnSpan span = NeedleColumns(bitmap, pivot, turn, y - position.y);
    const int rowFromX = std::max(fromX, position.x + span.from);
    const int rowToX = std::min(toX, position.x + span.to);
    Pixel* target = canvas.Row(y);
    for (int x = rowFromX; x <= rowToX; ++x) {
      const double dx = x - position.x;
      const double dy = y - position.y;
      const int sourceX = pivot.x + RoundSmallToPixel(dx * turn.cos + dy * turn.sin);
      const int sourceY = pivot.y + RoundSmallToPixel(-dx * turn.sin + dy * turn.cos);
      const Pixel pixel = bitmap.At(sourceX, sourceY);
      if (pixel.a != 0) target[x] = pixel;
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
  // The window's columns and rows that land on the canvas and over the strip.
  const int fromX = std::max({0, -position.x, -stripOffset.x});
  const int toX =
      std::min({window.width(), canvas.width() - position.x, strip.width() - stripOffset.x});
  const int fromY = std::max({0, -position.y, -stripOffset.y});
  const int toY =
      std::min({window.height(), canvas.height() - position.y, strip.height() - stripOffset.y});
  if (fromX >= toX) return;
  for (int y = fromY; y < toY; ++y) {
    const std::uint8_t* shape = window.Row(y);
    const std::uint8_t* source = strip.Row(stripOffset.y + y);
    Pixel* target = canvas.Row(position.y + y);
    for (int x = fromX; x < toX; ++x) {
      if (window.Colour(shape[x]).a == 0) continue;
      const Pixel& pixel = strip.Colour(source[stripOffset.x + x]);
      if (pixel.a != 0) target[position.x + x] = pixel;
    }
  }
}

std::optional<int> IconImage(double value, int imageCount) {
  if (!(value > -1.0) || !(value < imageCount)) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace merrow::sim::render
