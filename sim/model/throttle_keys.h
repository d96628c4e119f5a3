#pragma once
// The throttle quadrant's key events as the simulator applies them: each sets one lever
// variable to the position the event carries. The engine 1 and 2 throttle levers are also
// the simulator's lever offsets 0x088C and 0x0924 (their tokens are bound to them, see
// tokens.cpp), so the companion program reads what the gauge set.
//
// Each event sets its lever token to the position it carries, held within 0 ... 16383; the
// two throttle levers are s16 offsets (16383 = full, below 0 reverse), bound to their tokens:
//
//   event    token  lever                      offset
//   0x1011c  0x80   engine 1 throttle (inner)  0x088C
//   0x10183  0x81   engine 1 middle            none
//   0x1017f  0x82   engine 1 outer             none
//   0x1011d  0xa3   engine 2 throttle (inner)  0x0924
//   0x10184  0xa4   engine 2 middle            none
//   0x10180  0xa5   engine 2 outer             none

#include <cstdint>

#include "sim/model/key_events.h"
#include "sim/model/panel_variables.h"

namespace merrow::sim {

struct ThrottleKey {
  std::uint32_t eventId;
  std::uint32_t token;
  const char* name;  // what the event does, as the cockpit page names it
};

// Engine 1's inner (throttle), middle and outer levers, then engine 2's.
inline constexpr ThrottleKey kThrottleKeys[] = {
    {0x1011c, kLeverTokens[0], "throttle 1 set"},
    {0x10183, kLeverTokens[1], "engine 1 middle lever set"},
    {0x1017f, kLeverTokens[2], "engine 1 outer lever set"},
    {0x1011d, kLeverTokens[3], "throttle 2 set"},
    {0x10184, kLeverTokens[4], "engine 2 middle lever set"},
    {0x10180, kLeverTokens[5], "engine 2 outer lever set"},
};

inline constexpr std::int32_t kLeverPositionTop = 16383;

// Registers the six effects. A position is the event's value read as a signed 32-bit number
// and held within the lever's travel, 0 ... 16383.
void AddThrottleKeyEffects(KeyEvents& keyEvents, PanelVariables& variables);

}  // namespace merrow::sim
