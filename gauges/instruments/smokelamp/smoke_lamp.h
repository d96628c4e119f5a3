#pragma once
// The smoke lamp module's records, for its tests; the host reaches them through Linkage.

#include "gauges/framework/gauge_module.h"

namespace merrow::smokelamp {

inline constexpr std::int32_t kDarkLampBitmap = 4096;
inline constexpr std::int32_t kLitLampBitmap = 8192;

extern gauge::StaticElement darkLamp;  // the root
extern gauge::IconElement litLamp;
extern gauge::MODULE_VAR smokeVar;
extern gauge::GaugeHeader smokeLampHeader;

}  // namespace merrow::smokelamp
