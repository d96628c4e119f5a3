#pragma once
// The engine burnout: each engine's throttle lever is sampled once a tick into a history of
// 1201 slots (about ten minutes). While an engine's mean lever over its history is above
// 13400 the smoke is on, and on every tick the engine may fail: one chance in
// floor((2984 - excess) / 10), where the excess is the sum over the slots of
// (sample - 13400) / 1200; from an n of 1 or less on the failure is certain.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "companion/uniform_random.h"

namespace merrow::companion {

// One tick's lever readings, as signed numbers (a reverse lever is below zero); nothing for a
// lever whose reading failed.
struct LeverSamples {
  std::optional<std::int16_t> engine1;
  std::optional<std::int16_t> engine2;
};

class Burnout {
 public:
  static constexpr std::size_t kHistorySlots = 1201;
  using ThrottleHistory = std::array<std::int32_t, kHistorySlots>;
  enum class Engine { k1, k2 };

  // Moves HistoryIndex on by one slot (after slot 1200 back to 0) and stores each sample
  // read there; a lever without a reading keeps the slot's old sample. Gives whether the
  // smoke is on: either engine's mean above the threshold.
  bool TakeSamples(const LeverSamples& levers);

  // Whether the engine fails on this tick. Only an engine whose mean is above the threshold
  // draws a number from the generator; the other draws nothing and does not fail.
  bool Fails(Engine engine, UniformRandom& random) const;

  // Writes 0 into up to count slots of both histories from the first on; slots past the last
  // are no slots.
  void ClearSlots(std::size_t first, std::size_t count);

  const ThrottleHistory& ThrottleHistory1() const { return history1_; }
  const ThrottleHistory& ThrottleHistory2() const { return history2_; }
  std::int16_t HistoryIndex() const { return historyIndex_; }

 private:
  ThrottleHistory history1_{};
  ThrottleHistory history2_{};
  std::int16_t historyIndex_ = 0;
};

}  // namespace merrow::companion
