#pragma once
// The Tankwise module's records, for its tests; the host reaches them through Linkage.

#include <cstdint>

#include "gauges/framework/gauge_module.h"
#include "gauges/fuel/fuel_gauge_state.h"
#include "gauges/fuel/lamps.h"
#include "platform/ipc.h"

namespace merrow::tankwise {

inline constexpr std::int32_t kBackgroundBitmap = 1000;
inline constexpr std::int32_t kGreenLampBitmap = 2003;
inline constexpr std::int32_t kRedLampBitmap = 2009;

inline constexpr std::size_t kClickAreaCount = 8;
// The parent, the eight children, the end of the parent and the end of the list.
inline constexpr std::size_t kClickRecordCount = kClickAreaCount + 3;

extern gauge::StaticElement background;  // the root
extern gauge::StringElement readoutText;
extern gauge::IconElement lowFuelLamp;
extern gauge::IconElement transferLamp;
extern gauge::IconElement pageLamps[kPageLampCount];
extern gauge::MOUSERECT clickAreas[kClickRecordCount];
extern gauge::GaugeHeader tankwiseHeader;
extern FuelGaugeState fuelGaugeState;

// The IPC services the transfer's link is built over at the first install: the system's, unless
// a program that stands in for the host (a benchmark) chose others before that install.
void UseLinkIpc(platform::Ipc& ipc);

// The module variable of a token the gauge reads, or null for any other token.
gauge::MODULE_VAR* ModuleVariable(std::uint32_t token);

}  // namespace merrow::tankwise
