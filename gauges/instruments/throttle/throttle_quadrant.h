#pragma once
// The throttle quadrant module PMV_Vorn.tq: six levers, a left-hand (engine 1) and a
// right-hand (engine 2) lever of each of three kinds, over an entirely black (transparent)
// background. Its records, for its tests; the host reaches them through Linkage.
//
// Inputs: the six lever variables (tokens in kLevers), each the source of both axes of its
//   lever's slider; one mouse rectangle per lever (left click and left drag).
// Outputs: the background (static image 4096) and a chain of six sliders, each the only child
//   of the one before and so drawn over it; per lever one key event carrying 0 ... 16383,
//   the position the pointer's height sets.

#include <array>
#include <cstddef>
#include <cstdint>

#include "gauges/framework/gauge_module.h"

namespace merrow::throttle {

inline constexpr std::int32_t kBackgroundBitmap = 4096;
inline constexpr std::uint32_t kGaugeWidthMm = 219;

struct Lever {
  const char* name;
  std::int32_t bitmap;
  gauge::PixelPoint position;  // of the knob's bitmap at value 0
  std::uint32_t token;
  // How far the bitmap moves from value 0 to 16383, in pixels (right, up).
  std::int32_t travelRightPixels;
  std::int32_t travelUpPixels;
  gauge::PixelBox mouseBox;
  std::uint32_t helpId;
  double travelFactor;  // the lever's travel as a share of the root image's height
  std::uint32_t keyEvent;
};

inline constexpr std::size_t kLeverCount = 6;

// In drawing order. The right inner and right middle levers take their left twins' travel
// factors the other way round.
inline constexpr std::array<Lever, kLeverCount> kLevers{{
    {"left outer", 16384, {2, 98}, 0x82, 7, 32, {2, 67, 24, 51}, 0xa025, 0.27, 0x1017f},
    {"left middle", 12288, {24, 81}, 0x81, 11, 46, {28, 35, 27, 68}, 0xa024, 0.38, 0x10183},
    {"left inner", 8192, {51, 55}, 0x80, 11, 51, {55, 4, 33, 76}, 0xa019, 0.43, 0x1011c},
    {"right inner", 8195, {91, 55}, 0xa3, 11, 51, {91, 4, 33, 76}, 0xa019, 0.38, 0x1011d},
    {"right middle", 12291, {123, 79}, 0xa4, 11, 48, {127, 31, 30, 68}, 0xa024, 0.43, 0x10184},
    {"right outer", 16387, {150, 99}, 0xa5, 7, 33, {161, 67, 24, 51}, 0xa025, 0.27, 0x10180},
}};

// The outer parent, the six levers, the end of the parent and the end of the list.
inline constexpr std::size_t kMouseRecordCount = kLeverCount + 3;

extern gauge::StaticElement background;  // the root
extern gauge::SliderElement levers[kLeverCount];
extern gauge::MOUSERECT leverAreas[kMouseRecordCount];
extern gauge::GaugeHeader throttleHeader;

}  // namespace merrow::throttle
