#pragma once
// The throttle quadrant's key events as the simulator applies them: each sets one lever
// variable to the position the event carries. The engine 1 and 2 throttle levers are also
// the simulator's lever offsets 0x088C and 0x0924 (their tokens are bound to them, see
// panel_variables.cpp), so the companion program reads what the gauge set.

#include <cstdint>

#include "sim/panel/key_events.h"
#include "sim/panel/panel_variables.h"

namespace merrow::sim::panel {

struct ThrottleKey {
  std::uint32_t eventId;
  std::uint32_t token;
};

// Engine 1's inner (throttle), middle and outer levers, then engine 2's.
inline constexpr ThrottleKey kThrottleKeys[] = {
    {0x1011c, 0x80}, {0x10183, 0x81}, {0x1017f, 0x82},
    {0x1011d, 0xa3}, {0x10184, 0xa4}, {0x10180, 0xa5},
};

inline constexpr std::int32_t kLeverPositionTop = 16383;

// Registers the six effects. A position is the event's value read as a signed 32-bit number
// and held within the lever's travel, 0 ... 16383.
void AddThrottleKeyEffects(KeyEvents& keyEvents, PanelVariables& variables);

}  // namespace merrow::sim::panel
