/*
 * Draws the four course gauge pictures (face, card, knob and index) as shaders handed to Paint.
 * Each shader tests its shapes from the topmost down and returns the first that covers the point,
 * so the order of the tests is the stacking order, and no colour means transparent. Metal parts
 * share one light from the top left through Facing. Lettering is rasterised once by FreeType into
 * a TextMask before painting starts, and the shader then only looks it up through PlacedText.
 */
#include "tools/gaugeart/coursetx_art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace merrow::tools {
namespace {

// Radians in a degree: multiply to get radians, divide to get degrees back.
constexpr double kDegree = std::numbers::pi / 180.0;

// Lettering is rasterised this many times finer than the picture, then sampled.
constexpr int kTextOversample = 8;
// Liberation Sans: capitals and figures stand this share of the em above the baseline.
constexpr double kCapHeightPerEm = 0.729;

constexpr Colour kWhiteInk{0.93, 0.93, 0.88};
constexpr Colour kNorthInk{0.92, 0.3, 0.2};
constexpr Colour kDialPaint{0.075, 0.075, 0.08};
constexpr Colour kCardPaint{0.12, 0.12, 0.13};

// Pixel centres: a pivot pixel (x, y) turns about x + 0.5, y + 0.5.
constexpr double kFaceCentreX = kCoursePivotX + 0.5;
constexpr double kFaceCentreY = kCoursePivotY + 0.5;
constexpr double kCardCentre = kCourseCardPivot + 0.5;

constexpr double kBezelInnerRadius = kCourseWindowRadius;
constexpr double kBezelOuterRadius = 126.0;
// Lugs start at 100, inside the bezel's outer radius of 126. The face tests the bezel first, so it
// hides their inner ends and no gap shows.
constexpr double kLugNear = 100.0;  // along the diagonal from the centre
constexpr double kLugFar = 147.0;
constexpr double kLugHalfWidth = 16.0;
constexpr double kScrewRadius = 6.0;

Colour Metal(double brightness) {
  return {brightness * 0.95, brightness * 0.97, brightness};
}

// Eases from 0 at edge0 to 1 at edge1 with no corner at either end; halfway gives 0.25 * 2 = 0.5.
// The two edges must differ.
double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// How much a surface whose outward normal points along (dx, dy) faces the light from the top
// left: 1 towards it, -1 away.
double Facing(double dx, double dy) {
  // The dot product of the unit normal with the direction to the top left; y grows downwards, so
  // up is negative. For (-3, -4) it is 7 / (5 * 1.414), about 0.99.
  const double length = std::hypot(dx, dy);
  if (length == 0.0) return 0.0;
  return (-dx - dy) / (length * std::numbers::sqrt2);
}

// One line of text as coverage, kTextOversample times finer than the picture, cut to the box
// its ink fills.
class TextMask {
 public:
  TextMask(std::string_view text, double capHeightPixels);

  // Whether the point, in picture pixels from the centre of the ink box along the text's own
  // axes (x to the right, y down), is ink.
  bool Ink(double u, double v) const {
    // From picture pixels to mask cells, with the origin moved to the box's corner: in a mask 100
    // cells wide, u = 1.5 gives 50 + 12 = 62.
    const double mx = inkWidth_ / 2.0 + u * kTextOversample;
    const double my = inkHeight_ / 2.0 + v * kTextOversample;
    // Negative values are refused before the cast below, which would round -0.5 to cell 0 and
    // smear the edge.
    if (mx < 0.0 || my < 0.0 || mx >= inkWidth_ || my >= inkHeight_) return false;
    const auto index = static_cast<std::size_t>(static_cast<int>(my)) * width_ +
                       static_cast<std::size_t>(static_cast<int>(mx));
    // Ink is a yes or no at half coverage; the soft edges come from Paint's averaging of samples.
    return coverage_[index] >= 128;
  }

 private:
  std::size_t width_ = 0;
  std::size_t height_ = 0;
  std::vector<std::uint8_t> coverage_;
  double inkWidth_ = 0.0;
  double inkHeight_ = 0.0;
};

// Owns the library handle. Copying is deleted because two owners would release it twice, and a
// constructor that throws leaves nothing for the destructor to do.
struct FreetypeLibrary {
  FreetypeLibrary() {
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType cannot start");
  }
  ~FreetypeLibrary() { FT_Done_FreeType(library); }
  FreetypeLibrary(const FreetypeLibrary&) = delete;
  FreetypeLibrary& operator=(const FreetypeLibrary&) = delete;
  FT_Library library = nullptr;
};

// Must be destroyed before its library, which frees the faces still open in it. Declaring the
// library first, as TextMask does, gives that order.
struct FreetypeFace {
  FreetypeFace(FT_Library library, const std::string& file) {
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
      throw std::runtime_error("cannot read the font " + file +
                               " (the fonts-liberation package has it)");
    }
  }
  ~FreetypeFace() { FT_Done_Face(face); }
  FreetypeFace(const FreetypeFace&) = delete;
  FreetypeFace& operator=(const FreetypeFace&) = delete;
  FT_Face face = nullptr;
};

// One rendered character, kept until the ink box of the whole line is known. top is measured down
// from the baseline, so it is negative for ink above it.
struct PlacedGlyph {
  int left = 0;  // in the line, oversampled pixels
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

// Works in two passes: the first renders each character and widens the common ink box, the second
// copies the glyphs into a mask of just that size. Font and library are released on return, as the
// mask needs neither.
TextMask::TextMask(std::string_view text, double capHeightPixels) {
  FreetypeLibrary library;
  FreetypeFace font(library.library, CourseArtFontFile());
  // Capitals of 15 pixels need 15 * 8 / 0.729, about 164.6, so an em of 165.
  const auto emPixels =
      static_cast<FT_UInt>(std::lround(capHeightPixels * kTextOversample / kCapHeightPerEm));
  if (FT_Set_Pixel_Sizes(font.face, 0, emPixels) != 0) {
    throw std::runtime_error("the font cannot be sized to " + std::to_string(emPixels) + " pixels");
  }
  std::vector<PlacedGlyph> glyphs;
  long pen = 0;
  int left = INT_MAX;
  int top = INT_MAX;
  int right = INT_MIN;
  int bottom = INT_MIN;
  for (const char c : text) {
    // The cast stops a byte above 127 from turning into a negative character code. Without hinting
    // the outlines keep their designed shape instead of snapping to the fine grid.
    if (FT_Load_Char(font.face, static_cast<unsigned char>(c),
                     FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) {
      throw std::runtime_error(std::string("the font has no glyph for '") + c + "'");
    }
    // The face has one glyph slot, which the next load overwrites, so the coverage is copied out
    // of it.
    const FT_GlyphSlot slot = font.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    PlacedGlyph glyph;
    glyph.left = static_cast<int>(pen) + slot->bitmap_left;
    // FreeType counts bitmap_top upwards from the baseline, while y here grows downwards.
    glyph.top = -slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    for (int y = 0; y < glyph.height; ++y) {
      // The pitch is the step between rows in memory and may exceed the width, so rows are copied
      // singly without their padding.
      const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      glyph.coverage.insert(glyph.coverage.end(), row, row + glyph.width);
    }
    // A space has no bitmap: it leaves the ink box alone but still moves the pen below.
    if (glyph.width > 0 && glyph.height > 0) {
      left = std::min(left, glyph.left);
      top = std::min(top, glyph.top);
      right = std::max(right, glyph.left + glyph.width);
      bottom = std::max(bottom, glyph.top + glyph.height);
      glyphs.push_back(std::move(glyph));
    }
    // The advance is in 64ths of a pixel, so 704 moves the pen by 11.
    pen += slot->advance.x / 64;
  }
  // Without any ink the box still holds its INT_MAX and INT_MIN start values, and the subtractions
  // below would overflow.
  if (glyphs.empty()) throw std::runtime_error("the text has no ink");
  width_ = static_cast<std::size_t>(right - left);
  height_ = static_cast<std::size_t>(bottom - top);
  coverage_.assign(width_ * height_, 0);
  for (const PlacedGlyph& glyph : glyphs) {
    for (int y = 0; y < glyph.height; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        std::uint8_t& cell = coverage_[static_cast<std::size_t>(glyph.top - top + y) * width_ +
                                       static_cast<std::size_t>(glyph.left - left + x)];
        // Where the boxes of neighbouring glyphs overlap, the stronger coverage wins, so an empty
        // corner cannot erase ink.
        cell = std::max(cell, glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)]);
      }
    }
  }
  inkWidth_ = static_cast<double>(width_);
  inkHeight_ = static_cast<double>(height_);
}

// The text centred on (centreX, centreY), turned clockwise by turnDegrees.
struct PlacedText {
  // Borrowed: the mask has to outlive this placement.
  const TextMask* mask;
  double centreX;
  double centreY;
  double turnDegrees;

  bool Ink(double x, double y) const {
    const double dx = x - centreX;
    const double dy = y - centreY;
    const double c = std::cos(turnDegrees * kDegree);
    const double s = std::sin(turnDegrees * kDegree);
    // Turns the point back by the text's angle instead of turning the text. At 90 degrees the
    // point 10 to the right becomes (0, -10), so the top of the letters faces right.
    return mask->Ink(dx * c + dy * s, -dx * s + dy * c);
  }
};

// The distance from the point to the segment from a to b.
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double lx = bx - ax;
  const double ly = by - ay;
  // The clamp keeps the nearest point on the segment, which gives shapes built on this distance
  // round ends. The points a and b must differ, or this divides by zero.
  const double t = std::clamp(((x - ax) * lx + (y - ay) * ly) / (lx * lx + ly * ly), 0.0, 1.0);
  return std::hypot(x - (ax + t * lx), y - (ay + t * ly));
}

std::optional<Colour> ScrewColour(double dx, double dy, double slotAngle) {
  const double r = std::hypot(dx, dy);
  // A dark ring 1.2 wide surrounds the head, setting it off from the plate.
  if (r >= kScrewRadius + 1.2) return std::nullopt;
  if (r >= kScrewRadius) return Metal(0.08);
  // The distance from the slot's centre line; slotAngle is in radians.
  const double across = std::abs(-std::sin(slotAngle) * dx + std::cos(slotAngle) * dy);
  if (across < 0.9 && r < kScrewRadius - 0.8) return Metal(0.1);
  // Weighting the light by r leaves the middle even and the rim strongest, which reads as a dome.
  return Metal(0.55 + 0.25 * Facing(dx, dy) * r / kScrewRadius);
}

std::optional<Colour> LugColour(double x, double y) {
  const double slots[] = {0.5, 2.2, 1.1, 2.8};
  int i = 0;
  for (const double sx : {-1.0, 1.0}) {
    for (const double sy : {-1.0, 1.0}) {
      const double ux = sx / std::numbers::sqrt2;
      const double uy = sy / std::numbers::sqrt2;
      const double ax = kFaceCentreX + kLugNear * ux;
      const double ay = kFaceCentreY + kLugNear * uy;
      const double bx = kFaceCentreX + kLugFar * ux;
      const double by = kFaceCentreY + kLugFar * uy;
      // The index moves on before the skip below, so each lug keeps its own slot angle whichever
      // one the point hits.
      const double slot = slots[i++];
      const double d = SegmentDistance(x, y, ax, ay, bx, by);
      if (d >= kLugHalfWidth) continue;
      if (const std::optional<Colour> screw = ScrewColour(x - bx, y - by, slot)) return screw;
      // A flat plate with a rounded edge lit from the top left.
      if (d > kLugHalfWidth - 2.5) {
        // Beyond 47 (147 - 100) the point lies in the round end, and the edge faces away from b;
        // before that it faces straight away from the lug's axis.
        const double along = ((x - ax) * ux + (y - ay) * uy);
        const double nx = along > kLugFar - kLugNear ? x - bx : x - ax - along * ux;
        const double ny = along > kLugFar - kLugNear ? y - by : y - ay - along * uy;
        return Metal(0.3 + 0.22 * Facing(nx, ny));
      }
      return Metal(0.3 - 0.04 * (x + y - 2.0 * kFaceCentreY) / kCourseFaceSize);
    }
  }
  return std::nullopt;
}

std::optional<Colour> BezelColour(double dx, double dy, double r) {
  const double t = (r - kBezelInnerRadius) / (kBezelOuterRadius - kBezelInnerRadius);
  const double facing = Facing(dx, dy);
  // The wall faces the centre, so the sign is reversed: at the top left it is in shade (0.06), at
  // the bottom right it is lit (0.34).
  if (t < 0.22) return Metal(0.2 - 0.14 * facing);  // the inner wall, down to the dial
  if (t > 0.8) return Metal(0.34 + 0.26 * facing);  // the outer edge, rounding off
  double brightness = 0.26 + 0.05 * facing - 0.03 * dy / kBezelOuterRadius;
  // Darkens the flat ring by 30 percent at the seam with the wall, fading out within 0.04 of t;
  // the next line does the same at the outer seam.
  brightness *= 1.0 - 0.3 * (1.0 - SmoothStep(0.0, 0.04, t - 0.22));
  brightness *= 1.0 - 0.3 * (1.0 - SmoothStep(0.0, 0.04, 0.8 - t));
  return Metal(brightness);
}

}  // namespace

// TextMask opens this file again for each text and throws when it cannot be read.
std::string CourseArtFontFile() {
  return "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";
}

RgbPicture DrawCourseFace() {
  RgbPicture picture(kCourseFaceSize, kCourseFaceSize);
  const TextMask legend(kCourseLegend, 10.0);
  const PlacedText placedLegend{&legend, kFaceCentreX, 221.0, 0.0};
  Paint(picture, [&](double x, double y) -> std::optional<Colour> {
    const double dx = x - kFaceCentreX;
    const double dy = y - kFaceCentreY;
    const double r = std::hypot(dx, dy);
    if (r < kBezelInnerRadius) {
      // Only the part of the inner disc above this line is open; the dial fills the rest.
      if (y < kCourseWindowBottom) return std::nullopt;  // the window
      // A chrome lip along the window's lower edge, then the painted dial.
      if (y < kCourseWindowBottom + 2.0) return Metal(0.62 - 0.25 * (y - kCourseWindowBottom));
      if (placedLegend.Ink(x, y)) return kWhiteInk;
      // The paint is a quarter brighter at the centre and falls to its plain colour at the bezel.
      return Scale(kDialPaint, 1.0 + 0.25 * (1.0 - r / kBezelInnerRadius));
    }
    if (r < kBezelOuterRadius) return BezelColour(dx, dy, r);
    return LugColour(x, y);
  });
  return picture;
}

RgbPicture DrawCourseCard() {
  RgbPicture picture(kCourseCardSize, kCourseCardSize);
  std::vector<TextMask> masks;
  masks.reserve(std::size(kCourseCardLabels));
  for (const char* label : kCourseCardLabels) masks.emplace_back(label, 15.0);
  std::vector<PlacedText> labels;
  // Pointers into masks are taken only after the vector is complete, so no later growth can move
  // the masks.
  for (std::size_t i = 0; i < masks.size(); ++i) {
    const double turn = 30.0 * static_cast<double>(i);
    constexpr double kLabelRadius = 78.0;
    // Label 3 has a turn of 90: sine 1 and cosine 0 put it 78 to the right of the centre, and the
    // same turn makes its foot point inwards.
    labels.push_back({&masks[i], kCardCentre + kLabelRadius * std::sin(turn * kDegree),
                      kCardCentre - kLabelRadius * std::cos(turn * kDegree), turn});
  }
  constexpr double kCardRadius = 109.5;
  constexpr double kTickOuter = 104.5;
  Paint(picture, [&](double x, double y) -> std::optional<Colour> {
    const double dx = x - kCardCentre;
    const double dy = y - kCardCentre;
    const double r = std::hypot(dx, dy);
    if (r >= kCardRadius) return std::nullopt;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (labels[i].Ink(x, y)) return i == 0 ? kNorthInk : kWhiteInk;
    }
    // Graduation every 5 degrees, longer every 10 and 30.
    double bearing = std::atan2(dx, -dy) / kDegree;
    // With these arguments atan2 gives 0 at the top and grows clockwise, but runs to -180 on the
    // left half: -90 becomes 270.
    if (bearing < 0.0) bearing += 360.0;
    const double nearest = 5.0 * std::round(bearing / 5.0);
    // The offset as an arc length in pixels, so ticks keep their width along the radius: half a
    // degree at r = 100 is about 0.87.
    const double across = r * std::abs(bearing - nearest) * kDegree;
    // A bearing of 359 rounds to 360, which the remainder brings back to 0, so both halves of the
    // north tick get its length and colour.
    const int step = static_cast<int>(std::lround(nearest)) % 360;
    // 30 is tested before 10, because its multiples are multiples of 10 as well. The ticks come
    // out 14.5, 9.5 and 5.5 long.
    const double inner = step % 30 == 0 ? 90.0 : step % 10 == 0 ? 95.0 : 99.0;
    const double halfWidth = step % 30 == 0 ? 1.4 : step % 10 == 0 ? 1.0 : 0.7;
    if (r > inner && r < kTickOuter && across < halfWidth) {
      return step == 0 ? kNorthInk : kWhiteInk;
    }
    if (std::abs(r - 62.0) < 0.6) return Scale(kWhiteInk, 0.6);
    return Scale(kCardPaint, 1.0 + 0.2 * (r / kCardRadius));
  });
  return picture;
}

RgbPicture DrawCourseKnob() {
  RgbPicture picture(kCourseKnobWidth, kCourseKnobHeight);
  const double hubX = kCourseKnobPivotX + 0.5;
  const double hubY = kCourseKnobPivotY + 0.5;
  const double tipX = kCourseKnobBallX + 0.5;
  const double tipY = kCourseKnobBallY + 0.5;
  // The pivot and ball positions must differ, as the direction is divided by this length.
  const double length = std::hypot(tipX - hubX, tipY - hubY);
  const double ux = (tipX - hubX) / length;
  const double uy = (tipY - hubY) / length;
  constexpr double kHubRadius = 17.0;
  constexpr double kBallRadius = 12.0;
  // The ball's centre is drawn back 9 towards the hub, so with a radius of 12 it reaches 3 beyond
  // the tip.
  const double ballX = tipX - 9.0 * ux;
  const double ballY = tipY - 9.0 * uy;
  Paint(picture, [&](double x, double y) -> std::optional<Colour> {
    // The ball: red moulding with a highlight towards the light.
    const double bx = x - ballX;
    const double by = y - ballY;
    const double br = std::hypot(bx, by);
    if (br < kBallRadius) {
      const double shade = 1.0 + 0.5 * Facing(bx, by) * br / kBallRadius;
      Colour ball = Scale(Colour{0.6, 0.13, 0.09}, shade);
      // The highlight sits 0.35 of the radius (4.2 pixels) left of and above the ball's centre,
      // and fades to nothing about 3.4 pixels from there.
      const double hx = bx / kBallRadius + 0.35;
      const double hy = by / kBallRadius + 0.35;
      const double spot = std::max(0.0, 1.0 - (hx * hx + hy * hy) / 0.08);
      return Mix(ball, Colour{1.0, 0.9, 0.85}, 0.8 * spot);
    }
    // The hub: knurled chrome rim round a domed centre with a screw.
    const double hx = x - hubX;
    const double hy = y - hubY;
    const double hr = std::hypot(hx, hy);
    if (hr < kHubRadius) {
      if (hr < 4.0) return Metal(hr < 3.0 && std::abs(hx - hy) < 0.9 ? 0.15 : 0.45);
      if (hr > kHubRadius - 3.0) {
        // The whole number 36 gives that many ridges and lets the pattern meet itself where atan2
        // jumps from 180 to -180 degrees.
        const double knurl = 0.5 + 0.5 * std::cos(std::atan2(hy, hx) * 36.0);
        return Metal(0.35 + 0.2 * Facing(hx, hy) + 0.15 * knurl);
      }
      return Metal(0.62 + 0.25 * Facing(hx, hy) * hr / kHubRadius);
    }
    // The arm, tapering from the hub to the ball, bevelled along its length.
    const double along = hx * ux + hy * uy;
    // The signed distance from the arm's axis; its sign tells which long edge the bevel below
    // faces.
    const double side = -hx * uy + hy * ux;
    if (along > 0.0 && along < length) {
      // Half the arm's width: 5 at the hub, narrowing to 3 at the tip.
      const double halfWidth = 5.0 - 2.0 * along / length;
      if (std::abs(side) < halfWidth) {
        return Metal(0.62 + 0.28 * Facing(-uy * side, ux * side) * std::abs(side) / halfWidth);
      }
    }
    return std::nullopt;
  });
  return picture;
}

RgbPicture DrawCourseIndex() {
  RgbPicture picture(kCourseIndexWidth, kCourseIndexHeight);
  const double tipX = kCoursePivotX - kCourseIndexLeft + 0.5;
  const double h = kCourseIndexHeight;
  // The side nearer to the tip sets the half width, so the triangle stays symmetrical and keeps
  // half a pixel free at that side.
  const double halfBase = std::min(tipX, kCourseIndexWidth - tipX) - 0.5;
  Paint(picture, [&](double x, double y) -> std::optional<Colour> {
    // A triangle with its base along the top and its point at the bottom, over the pivot.
    const double halfWidthAtY = halfBase * (1.0 - y / (h - 0.5));
    // Below h - 0.5 the half width is negative and nothing matches, which ends the point. The cut
    // at 0.5 drops two of the four sample rows in the top pixels, so those well inside the
    // triangle are still painted.
    if (y < 0.5 || std::abs(x - tipX) > halfWidthAtY) return std::nullopt;
    return Scale(kWhiteInk, 1.0 - 0.08 * y / h);
  });
  return picture;
}

}  // namespace merrow::tools
