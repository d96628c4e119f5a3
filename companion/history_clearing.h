#pragma once
// The clearing of the throttle histories while no configured aircraft is loaded: ten slots
// of each history per tick, from slot 0 on, so that a later flight starts from clean
// histories. ClearStep counts the steps made; a tick with a configured aircraft restarts it.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace merrow::companion {

class HistoryClearing {
 public:
  static constexpr std::int32_t kLastClearStep = 120;
  static constexpr std::size_t kSlotsClearedPerStep = 10;

  // The slots to clear on this tick: count slots from first on. Nothing once step 120, the
  // one that reaches slot 1200, has been made.
  struct Slots {
    std::size_t first = 0;
    std::size_t count = 0;
  };
  std::optional<Slots> NextStep();

  void Restart() { clearStep_ = 0; }
  std::int32_t ClearStep() const { return clearStep_; }

 private:
  std::int32_t clearStep_ = 0;
};

}  // namespace merrow::companion
