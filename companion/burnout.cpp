#include "companion/burnout.h"

#include <cmath>

namespace merrow::companion {
namespace {

constexpr std::int16_t kLastHistoryIndex = 1200;
constexpr double kThrottleThreshold = 13400.0;
constexpr double kSumDivisor = 1200.0;
constexpr double kFailureScale = 2984.0;
constexpr double kFailureScaleStep = 10.0;

// Above 0 exactly when the mean of the slots is above the threshold.
double ExcessSum(const Burnout::ThrottleHistory& history) {
  double sum = 0.0;
  for (const std::int32_t slot : history) {
    sum += (static_cast<double>(slot) - kThrottleThreshold) / kSumDivisor;
  }
  return sum;
}

}  // namespace

bool Burnout::TakeSamples(const LeverSamples& levers) {
  historyIndex_ = historyIndex_ >= kLastHistoryIndex ? std::int16_t{0}
                                                     : static_cast<std::int16_t>(historyIndex_ + 1);
  const auto slot = static_cast<std::size_t>(historyIndex_);
  if (levers.engine1) history1_.at(slot) = *levers.engine1;
  if (levers.engine2) history2_.at(slot) = *levers.engine2;
  return ExcessSum(history1_) > 0.0 || ExcessSum(history2_) > 0.0;
}

bool Burnout::Fails(Engine engine, UniformRandom& random) const {
  const double sum = ExcessSum(engine == Engine::k1 ? history1_ : history2_);
  if (!(sum > 0.0)) return false;
  // One chance in n per tick; an n of 1 or less makes the failure certain.
  const double n = std::floor((kFailureScale - sum) / kFailureScaleStep);
  return random.Next() * n < 1.0;
}

void Burnout::ClearSlots(std::size_t first, std::size_t count) {
  for (std::size_t slot = first; slot < first + count && slot < kHistorySlots; ++slot) {
    history1_[slot] = 0;
    history2_[slot] = 0;
  }
}

}  // namespace merrow::companion
