/*
 * Hands out one block of slots per call, its start worked out from a step counter that stops at
 * 121.
 */
#include "companion/history_clearing.h"

namespace merrow::companion {

std::optional<HistoryClearing::Slots> HistoryClearing::NextStep() {
  if (clearStep_ > kLastClearStep) return std::nullopt;
  const Slots slots{kSlotsClearedPerStep * static_cast<std::size_t>(clearStep_),
                    kSlotsClearedPerStep};
  ++clearStep_;
  return slots;
}

}  // namespace merrow::companion
