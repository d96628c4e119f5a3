#pragma once
// The records both radio modules build alike: the face, a number drum (a moving image of a
// digit strip seen through the window bitmap three ids above it) and a mouse area that sends
// a key event.

#include <cstdint>

#include "gauges/framework/gauge_routines.h"

namespace merrow::drums {

inline constexpr std::uint32_t kFaceImageFlags = 0x4001;
inline constexpr std::uint32_t kDrumImageFlags = 0x4003;
inline constexpr double kDrumTravel = 10.0;  // the vertical range 0 to 10 covers the strip

// The horizontal callback of every drum: the strip does not move sideways.
gauge::FLOAT64 DrumAcross(gauge::MODULE_VAR* ignored);

constexpr gauge::StaticElement Face(std::int32_t bitmap, gauge::ElementHeader* const* children,
                                    gauge::GaugeHeader* header) {
  return gauge::StaticElement{
      .header = {.kind = gauge::ElementKind::kStatic,
                 .resourceId = bitmap,
                 .position = {0, 0},
                 .gaugeHeader = header,
                 .nextElements = children,
                 .imageFlags = kFaceImageFlags},
  };
}

// A drum of the strip at the position whose vertical callback returns where it stands; its
// window is the bitmap gauge::kWindowIdAboveStrip above the strip.
constexpr gauge::MovingImageElement Drum(std::int32_t strip, gauge::PixelPoint position,
                                         gauge::ElementCallback standing,
                                         gauge::GaugeHeader* header,
                                         gauge::FailureRecord* failures = nullptr) {
  return gauge::MovingImageElement{
      .header = {.kind = gauge::ElementKind::kMovingImage,
                 .resourceId = strip,
                 .position = position,
                 .gaugeHeader = header,
                 .failures = failures,
                 .imageFlags = kDrumImageFlags},
      .callbackX = gauge::Guarded<&DrumAcross>,
      .minX = 0.0,
      .maxX = 0.0,
      .callbackY = standing,
      .minY = 0.0,
      .maxY = kDrumTravel,
  };
}

constexpr gauge::MOUSERECT OuterArea(std::uint32_t helpId) {
  return gauge::MOUSERECT{.type = gauge::MouseRectType::kParent,
                          .box = {0, 0, 0, 0},
                          .cursor = gauge::MouseCursor::kNone,
                          .helpId = helpId};
}

constexpr gauge::MOUSERECT KeyArea(gauge::PixelBox box, gauge::MouseCursor cursor,
                                   std::uint32_t mouseFlags, std::uint32_t keyEvent) {
  return gauge::MOUSERECT{.type = gauge::MouseRectType::kChild,
                          .box = box,
                          .cursor = cursor,
                          .helpId = 0,
                          .mouseFlags = mouseFlags,
                          .eventId = keyEvent};
}

constexpr gauge::MOUSERECT EndOfOuterArea() {
  return gauge::MOUSERECT{.type = gauge::MouseRectType::kEndOfParent,
                          .cursor = gauge::MouseCursor::kNone};
}

constexpr gauge::MOUSERECT EndOfAreas() {
  return gauge::MOUSERECT{.type = gauge::MouseRectType::kEndOfList};
}

}  // namespace merrow::drums
