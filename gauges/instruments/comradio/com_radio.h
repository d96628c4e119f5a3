#pragma once
// The COM radio module's records, for its tests; the host reaches them through Linkage.
//
// Inputs: the variable 0x17, the frequency less its leading 1 as BCD; four mouse areas, a
// pair over the whole-megahertz drums and a pair over the fraction drums, each with its down
// area on the left and its up area on the right, one key event per press (no repeat).
// Outputs: the face 1000, four drums of strip 2010 (the constant 1, tens, units, tenths) and
// one of strip 2030 (hundredths); the key events 0x10064 (MHz down), 0x10065 (MHz up),
// 0x10066 (fraction down) and 0x10067 (fraction up).

#include <cstddef>
#include <cstdint>

#include "gauges/framework/gauge_module.h"
#include "gauges/instruments/comradio/com_logic.h"

namespace merrow::comradio {

inline constexpr std::int32_t kFaceBitmap = 1000;
inline constexpr std::int32_t kDigitStripBitmap = 2010;
inline constexpr std::int32_t kDigitWindowBitmap = 2013;
inline constexpr std::int32_t kHundredthsStripBitmap = 2030;
inline constexpr std::int32_t kHundredthsWindowBitmap = 2033;

inline constexpr std::size_t kKeyAreaCount = 4;
// The outer area, the four key areas, the end of the outer area and the end of the list.
inline constexpr std::size_t kMouseRecordCount = kKeyAreaCount + 3;

extern gauge::StaticElement face;  // the root
extern gauge::MovingImageElement drumElements[kDrumCount];
extern gauge::MODULE_VAR frequencyVar;
extern gauge::MOUSERECT keyAreas[kMouseRecordCount];
extern gauge::GaugeHeader comRadioHeader;
extern ComDrums comDrums;

}  // namespace merrow::comradio
