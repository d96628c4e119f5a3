/*
 * Ties each quadrant event to its lever token.
 */
#include "sim/model/throttle_keys.h"

#include <algorithm>

namespace merrow::sim {

void AddThrottleKeyEffects(KeyEvents& keyEvents, PanelVariables& variables) {
  for (const ThrottleKey& key : kThrottleKeys) {
    keyEvents.AddEffect(key.eventId, [&variables, token = key.token](std::uint32_t value) {
      // Signed before clamping: 0xFFFFF000 is -4096 and becomes 0, where an unsigned clamp would
      // give 16383.
      const std::int32_t position =
          std::clamp(static_cast<std::int32_t>(value), std::int32_t{0}, kLeverPositionTop);
      variables.SetNumber(token, position);
    });
  }
}

}  // namespace merrow::sim
