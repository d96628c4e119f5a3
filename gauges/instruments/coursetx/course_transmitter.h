#pragma once
// The course transmitter module's records, for its tests; the host reaches them through
// Linkage.
//
// Inputs: token 0x6b (the course), looked up by the host for both needles; the mouse areas
// of the lower face, x 10-109 and x 150-249 at y 100-179.
// Outputs: the face 4000, the card 5000 turned by the negated course, the face 4000 again
// over the card (the card shows only through the window), the index mark 7000 and the knob
// 6000 turned 36 times as far as the card; key events 0x10157 (left area) and 0x10158 (right
// area), repeated while the button is held.

#include <cstddef>
#include <cstdint>

#include "gauges/framework/gauge_module.h"

namespace merrow::coursetx {

inline constexpr std::int32_t kFaceBitmap = 4000;
inline constexpr std::int32_t kCardBitmap = 5000;
inline constexpr std::int32_t kKnobBitmap = 6000;
inline constexpr std::int32_t kIndexBitmap = 7000;

// "BELDRA.Fernkompaß2.Kursgeber" in Windows-1252.
inline constexpr const char* kGaugeName =
    "BELDRA.Fernkompa\xDF"
    "2.Kursgeber";

// Outer parent, the buttons' parent, two buttons, two ends of parent, end of list.
inline constexpr std::size_t kMouseRectCount = 7;

extern gauge::StaticElement face;  // the root
extern gauge::NeedleElement card;
extern gauge::StaticElement faceOverCard;
extern gauge::StaticElement indexMark;
extern gauge::NeedleElement knob;
extern gauge::MOUSERECT mouseRects[kMouseRectCount];
extern gauge::GaugeHeader courseTransmitterHeader;

}  // namespace merrow::coursetx
