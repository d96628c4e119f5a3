#include "tools/gaugeart/tankwise_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>

#include "tools/gaugeart/lamp_art.h"
#include "tools/gaugeart/pixel_font.h"

namespace merrow::tools {
namespace {

constexpr double kFace = kTankwiseFaceSize;
constexpr double kFrameWidth = 12.0;

constexpr Colour kPanel{0.19, 0.195, 0.205};
constexpr Colour kFrame{0.12, 0.12, 0.13};
constexpr Colour kButton{0.31, 0.315, 0.33};
constexpr Colour kKnob{0.36, 0.365, 0.38};
constexpr Colour kWindowGlass{0.03, 0.034, 0.038};
constexpr Colour kSocket{0.05, 0.05, 0.055};
constexpr Colour kInk{0.88, 0.88, 0.84};

// Every button is drawn inside its click area, its groove on the area's top and left edge and
// its shadow reaching the right and bottom edge, so that a click on any part of the drawn
// button lands in the area.
constexpr double kButtonGroove = 1.0;
constexpr double kButtonShadow = 1.5;
constexpr double kButtonCornerRadius = 3.0;
constexpr double kSwitchDishRadius = 11.0;
constexpr double kSocketRadius = 9.5;
constexpr double kSocketRimRadius = 10.5;
constexpr double kResetKnobRadius = 9.0;
constexpr double kResetBezelRadius = 15.0 - kButtonShadow;
constexpr int kLegendDrop = 3;  // from the area's top to a page button's legend
constexpr int kLabelGap = 3;    // from an area's bottom to the label under it

struct Rect {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

struct Spot {
  double x = 0.0;
  double y = 0.0;
};

Colour Metal(double brightness) {
  return {brightness * 0.95, brightness * 0.97, brightness};
}

Colour Panel(double x, double y) {
  return Scale(kPanel, 1.08 - 0.16 * (x + y) / (2.0 * kFace));
}

// Signed distance to a rectangle with rounded corners, negative inside.
double RectDistance(double x, double y, const Rect& rect, double radius) {
  const double halfWidth = (rect.right - rect.left) / 2.0 - radius;
  const double halfHeight = (rect.bottom - rect.top) / 2.0 - radius;
  const double qx = std::abs(x - (rect.left + rect.right) / 2.0) - halfWidth;
  const double qy = std::abs(y - (rect.top + rect.bottom) / 2.0) - halfHeight;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// How much a surface whose outward normal points along (dx, dy) faces the light from the top
// left: 1 towards it, -1 away.
double Facing(double dx, double dy) {
  const double length = std::hypot(dx, dy);
  if (length == 0.0) return 0.0;
  return (-dx - dy) / (length * std::numbers::sqrt2);
}

double RectFacing(double x, double y, const Rect& rect, double radius) {
  constexpr double kStep = 0.05;
  return Facing(
      RectDistance(x + kStep, y, rect, radius) - RectDistance(x - kStep, y, rect, radius),
      RectDistance(x, y + kStep, rect, radius) - RectDistance(x, y - kStep, rect, radius));
}

Spot LampCentre(const PixelPoint& lamp) {
  return {lamp.x + kTankwiseLampSize / 2.0, lamp.y + kTankwiseLampSize / 2.0};
}

// The face of a button drawn inside its click area.
Rect ButtonFace(const PixelBox& area) {
  return {area.x + kButtonGroove, area.y + kButtonGroove, area.x + area.width - kButtonShadow,
          area.y + area.height - kButtonShadow};
}

Spot ResetCentre() {
  return {kTankwiseResetButton.x + kTankwiseResetButton.width / 2.0,
          kTankwiseResetButton.y + kTankwiseResetButton.height / 2.0};
}

// The frame around the face: a rounded outer edge, a flat band and a wall down to the panel.
std::optional<Colour> FrameColour(double x, double y) {
  const double toLeft = x;
  const double toTop = y;
  const double toRight = kFace - x;
  const double toBottom = kFace - y;
  const double edge = std::min({toLeft, toTop, toRight, toBottom});
  if (edge >= kFrameWidth) return std::nullopt;
  // The outward normal of the nearest side, lit on the left and top sides.
  const bool litSide = edge == toLeft || edge == toTop;
  const double outward = litSide ? std::numbers::sqrt2 / 2.0 : -std::numbers::sqrt2 / 2.0;
  if (edge < 3.0) return Scale(kFrame, 1.0 + 0.9 * outward);
  if (edge < 9.0) return Scale(kFrame, 1.0 + 0.12 * (y - x) / kFace);
  return Scale(kFrame, 1.0 - 0.8 * outward);
}

std::optional<Colour> ScrewColour(double x, double y) {
  struct Screw {
    Spot centre;
    double slotAngle;
  };
  constexpr Screw kScrews[] = {
      {{24.0, 24.0}, 0.6}, {{278.0, 24.0}, 2.1}, {{24.0, 278.0}, 1.2}, {{278.0, 278.0}, 2.7}};
  constexpr double kHeadRadius = 4.6;
  for (const Screw& screw : kScrews) {
    const double dx = x - screw.centre.x;
    const double dy = y - screw.centre.y;
    const double r = std::hypot(dx, dy);
    if (r >= kHeadRadius + 1.0) continue;
    if (r >= kHeadRadius) return Scale(Panel(x, y), 0.4);
    const double across =
        std::abs(-std::sin(screw.slotAngle) * dx + std::cos(screw.slotAngle) * dy);
    if (across < 0.7 && r < kHeadRadius - 0.8) return Metal(0.12);
    return Metal(0.5 + 0.25 * Facing(dx, dy) * r / kHeadRadius);
  }
  return std::nullopt;
}

// The readout window: dark glass exactly over the string element, a thin raised metal lip
// around it and a groove cut into the panel outside the lip.
std::optional<Colour> WindowColour(double x, double y) {
  const Rect glass{static_cast<double>(kTankwiseReadoutBox.x),
                   static_cast<double>(kTankwiseReadoutBox.y),
                   static_cast<double>(kTankwiseReadoutBox.x + kTankwiseReadoutBox.width),
                   static_cast<double>(kTankwiseReadoutBox.y + kTankwiseReadoutBox.height)};
  const double d = RectDistance(x, y, glass, 0.0);
  if (d >= 3.5) return std::nullopt;
  if (d < 0.0) {
    // A faint reflection across the upper part of the glass.
    const double t = (y - glass.top) / (glass.bottom - glass.top);
    const double sheen = 0.02 * std::max(0.0, 1.0 - 1.6 * t) +
                         0.006 * (1.0 - (x - glass.left) / (glass.right - glass.left));
    return Add(kWindowGlass, {sheen, sheen, sheen});
  }
  if (d < 2.5) return Metal(0.42 + 0.16 * RectFacing(x, y, glass, 0.0));
  return Scale(Panel(x, y), 0.45);
}

// A recess with a metal rim for a 16 x 16 lamp; the lamp's glass is stamped in later.
std::optional<Colour> SocketColour(double x, double y, const PixelPoint& lamp) {
  const Spot centre = LampCentre(lamp);
  const double dx = x - centre.x;
  const double dy = y - centre.y;
  const double r = std::hypot(dx, dy);
  if (r >= kSocketRimRadius) return std::nullopt;
  if (r < kSocketRadius) return Scale(kSocket, 1.0 - 0.3 * Facing(dx, dy) * r / kSocketRadius);
  return Metal(0.36 + 0.18 * Facing(dx, dy));
}

std::optional<Colour> AnySocketColour(double x, double y) {
  for (const PixelPoint& lamp : kTankwisePageLamps) {
    if (const std::optional<Colour> colour = SocketColour(x, y, lamp)) return colour;
  }
  if (const std::optional<Colour> colour = SocketColour(x, y, kTankwiseLowFuelLamp)) return colour;
  return SocketColour(x, y, kTankwiseTransferLamp);
}

// A raised rectangular button with bevelled edges, the groove around it and its shadow on
// the panel.
std::optional<Colour> RaisedButtonColour(double x, double y, const Rect& rect, double radius,
                                         double dishRadius) {
  const double d = RectDistance(x, y, rect, radius);
  if (d < 0.0) {
    Colour face = Scale(kButton, 1.05 - 0.1 * (y - rect.top) / (rect.bottom - rect.top));
    if (d > -2.0) return Scale(face, 1.0 + 0.45 * RectFacing(x, y, rect, radius));
    if (dishRadius > 0.0) {
      // A shallow dish for the finger: its walls face inwards.
      const double dx = x - (rect.left + rect.right) / 2.0;
      const double dy = y - (rect.top + rect.bottom) / 2.0;
      const double r = std::hypot(dx, dy);
      if (r < dishRadius) face = Scale(face, 1.0 - 0.12 * Facing(dx, dy) * r / dishRadius);
    }
    return face;
  }
  if (d < kButtonGroove) return Scale(Panel(x, y), 0.5);
  if (RectDistance(x - kButtonShadow, y - kButtonShadow, rect, radius) < 0.0) {
    return Scale(Panel(x, y), 0.62);
  }
  return std::nullopt;
}

std::optional<Colour> ButtonColour(double x, double y) {
  for (const PixelBox& area : kTankwisePageButtons) {
    if (const std::optional<Colour> colour =
            RaisedButtonColour(x, y, ButtonFace(area), kButtonCornerRadius, 0.0)) {
      return colour;
    }
  }
  for (const PixelBox& area : {kTankwiseLeftTransferSwitch, kTankwiseRightTransferSwitch}) {
    if (const std::optional<Colour> colour =
            RaisedButtonColour(x, y, ButtonFace(area), kButtonCornerRadius, kSwitchDishRadius)) {
      return colour;
    }
  }
  return std::nullopt;
}

// The reset button: a domed knob in a bright ring, the ring with its groove and shadow inside
// the square click area.
std::optional<Colour> ResetColour(double x, double y) {
  const Spot centre = ResetCentre();
  const double dx = x - centre.x;
  const double dy = y - centre.y;
  const double r = std::hypot(dx, dy);
  if (r < kResetKnobRadius) return Scale(kKnob, 1.0 + 0.35 * Facing(dx, dy) * r / kResetKnobRadius);
  if (r < kResetKnobRadius + 1.4) return Metal(0.1);
  if (r < kResetBezelRadius) {
    // A rounded ring: its inner half faces the knob, its outer half the panel.
    const double across =
        (r - kResetKnobRadius - 1.4) / (kResetBezelRadius - kResetKnobRadius - 1.4);
    const double slope = std::clamp((across - 0.5) * 2.0, -1.0, 1.0);
    return Metal(0.5 + 0.2 * slope * Facing(dx, dy));
  }
  if (r < kResetBezelRadius + kButtonGroove) return Scale(Panel(x, y), 0.5);
  if (std::hypot(dx - kButtonShadow, dy - kButtonShadow) < kResetBezelRadius) {
    return Scale(Panel(x, y), 0.62);
  }
  return std::nullopt;
}

Colour FaceColour(double x, double y) {
  if (const std::optional<Colour> colour = FrameColour(x, y)) return *colour;
  if (const std::optional<Colour> colour = ScrewColour(x, y)) return *colour;
  if (const std::optional<Colour> colour = WindowColour(x, y)) return *colour;
  if (const std::optional<Colour> colour = AnySocketColour(x, y)) return *colour;
  if (const std::optional<Colour> colour = ButtonColour(x, y)) return *colour;
  if (const std::optional<Colour> colour = ResetColour(x, y)) return *colour;
  return Panel(x, y);
}

// Copies the opaque pixels of the stamp onto the picture, its top-left corner at the point.
void Stamp(RgbPicture& picture, const RgbPicture& stamp, const PixelPoint& topLeft) {
  for (int y = 0; y < stamp.Height(); ++y) {
    for (int x = 0; x < stamp.Width(); ++x) {
      if (!stamp.Opaque(x, y)) continue;
      const Rgb rgb = stamp.At(x, y);
      picture.Set(topLeft.x + x, topLeft.y + y, {rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0});
    }
  }
}

void Label(RgbPicture& picture, int centreX, int top, std::string_view text) {
  DrawPixelText(picture, centreX, top, text, kInk, Scale(Panel(centreX, top), 0.5));
}

void Legend(RgbPicture& picture, int centreX, int top, std::string_view text) {
  DrawPixelText(picture, centreX, top, text, kInk);
}

int Pixel(double coordinate) {
  return static_cast<int>(std::lround(coordinate));
}

int CentreX(const PixelPoint& lamp) {
  return lamp.x + kTankwiseLampSize / 2;
}

}  // namespace

RgbPicture DrawTankwiseFace() {
  RgbPicture face(kTankwiseFaceSize, kTankwiseFaceSize);
  Paint(face, FaceColour);

  // Unlit glass in every socket, so that a dark lamp looks switched off.
  const RgbPicture dullRed = DrawRingedLamp(kTankwiseLampSize, DullRedGlass());
  const RgbPicture dullGreen = DrawRingedLamp(kTankwiseLampSize, DullGreenGlass());
  Stamp(face, dullRed, kTankwiseLowFuelLamp);
  Stamp(face, dullRed, kTankwiseTransferLamp);
  for (const PixelPoint& lamp : kTankwisePageLamps) Stamp(face, dullGreen, lamp);

  Label(face, kTankwiseFaceSize / 2, 18, "FUEL COMPUTER");
  Label(face, CentreX(kTankwiseLowFuelLamp), 61, "LOW FUEL");
  Label(face, CentreX(kTankwiseTransferLamp), 61, "XFER");

  constexpr std::string_view kPageLegends[] = {"FLOW", "QTY", "USED", "TIME", "NAV"};
  for (std::size_t i = 0; i < kTankwisePageButtons.size(); ++i) {
    const PixelBox& area = kTankwisePageButtons[i];
    Legend(face, area.x + area.width / 2, area.y + kLegendDrop, kPageLegends[i]);
  }

  for (const auto& [area, side] : {std::pair{kTankwiseLeftTransferSwitch, "L"},
                                   std::pair{kTankwiseRightTransferSwitch, "R"}}) {
    const Rect rect = ButtonFace(area);
    const int middleX = Pixel((rect.left + rect.right) / 2.0);
    const int middleY = Pixel((rect.top + rect.bottom) / 2.0);
    Legend(face, middleX, middleY - kGlyphHeight / 2, side);
    Label(face, area.x + area.width / 2, area.y + area.height + kLabelGap, "XFER");
  }
  const PixelBox& reset = kTankwiseResetButton;
  Label(face, reset.x + reset.width / 2, reset.y + reset.height + kLabelGap, "RESET");
  return face;
}

namespace {

// The lamp over the face as it lies under the lamp's place: the lamps' elements draw black
// opaque, so the bitmap carries the face around the ring itself.
RgbPicture LampOnFace(const LampGlass& glass, PixelPoint place) {
  const RgbPicture face = DrawTankwiseFace();
  const RgbPicture lamp = DrawRingedLamp(kTankwiseLampSize, glass);
  RgbPicture picture(kTankwiseLampSize, kTankwiseLampSize);
  for (int y = 0; y < kTankwiseLampSize; ++y) {
    for (int x = 0; x < kTankwiseLampSize; ++x) {
      const Rgb rgb = lamp.Opaque(x, y) ? lamp.At(x, y) : face.At(place.x + x, place.y + y);
      picture.Set(x, y, {rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0});
    }
  }
  return picture;
}

}  // namespace

RgbPicture DrawTankwiseGreenLamp() {
  return LampOnFace(BrightGreenGlass(), kTankwisePageLamps[0]);
}

RgbPicture DrawTankwiseRedLamp() {
  return LampOnFace(BrightRedGlass(), kTankwiseLowFuelLamp);
}

}  // namespace merrow::tools
