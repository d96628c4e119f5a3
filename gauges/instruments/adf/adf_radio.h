#pragma once
// The ADF radio module's records, for its tests; the host reaches them through Linkage.
//
// Inputs: the variables 0x10 (hundreds, tens, units of kHz) and 0x12 (thousands and tenths),
// both BCD; six mouse areas, three pairs (left, middle, right), each with its down area on
// the left and its up area on the right, repeated while held.
// Outputs: the face 1000 and five drums of strip 2010 (thousands, hundreds, tens, units,
// tenths); the key events 0x10070 to 0x10072 (up) and 0x10082 to 0x10084 (down).

#include <cstddef>
#include <cstdint>

#include "gauges/framework/gauge_module.h"
#include "gauges/instruments/adf/adf_logic.h"

namespace merrow::adf {

inline constexpr std::int32_t kFaceBitmap = 1000;
inline constexpr std::int32_t kDigitStripBitmap = 2010;
inline constexpr std::int32_t kDigitWindowBitmap = 2013;

inline constexpr std::size_t kKeyAreaCount = 6;
// The outer area, the six key areas, the end of the outer area and the end of the list.
inline constexpr std::size_t kMouseRecordCount = kKeyAreaCount + 3;

extern gauge::StaticElement face;  // the root
extern gauge::MovingImageElement drumElements[kDrumCount];
extern gauge::MODULE_VAR hundredsToUnitsVar;
extern gauge::MODULE_VAR thousandsAndTenthsVar;
extern gauge::MOUSERECT keyAreas[kMouseRecordCount];
extern gauge::GaugeHeader adfHeader;
extern AdfDrums adfDrums;

}  // namespace merrow::adf
