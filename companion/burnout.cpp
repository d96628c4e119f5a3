#include "companion/burnout.h"

#include <cstdint>

namespace merrow::companion {
namespace {

constexpr std::int16_t kLastHistoryIndex = 1200;
constexpr std::int64_t kThrottleThreshold = 13400;
constexpr std::int64_t kSumDivisor = 1200;
constexpr std::int64_t kFailureScale = 2984;
constexpr std::int64_t kFailureScaleStep = 10;
constexpr std::int64_t kThresholdSum = kThrottleThreshold * Burnout::kHistorySlots;

// The slots' sum less 1201 x 13400: the excess S in units of 1/1200, exact in integers, so
// that a mean of exactly 13400 is no excess whatever the floating-point unit does.
std::int64_t ExcessTwelveHundredths(const Burnout::ThrottleHistory& history) {
  std::int64_t sum = 0;
  for (const std::int32_t slot : history) sum += slot;
  return sum - kThresholdSum;
}

// floor((2984 - S) / 10) with S = excess / 1200, as floor((2984 x 1200 - excess) / 12000).
std::int64_t FailureOdds(std::int64_t excessTwelveHundredths) {
  const std::int64_t numerator = kFailureScale * kSumDivisor - excessTwelveHundredths;
  constexpr std::int64_t kDenominator = kFailureScaleStep * kSumDivisor;
  const std::int64_t quotient = numerator / kDenominator;
  return numerator % kDenominator < 0 ? quotient - 1 : quotient;
}

}  // namespace

bool Burnout::TakeSamples(const LeverSamples& levers) {
  historyIndex_ = historyIndex_ >= kLastHistoryIndex ? std::int16_t{0}
                                                     : static_cast<std::int16_t>(historyIndex_ + 1);
  const auto slot = static_cast<std::size_t>(historyIndex_);
  if (levers.engine1) history1_.at(slot) = *levers.engine1;
  if (levers.engine2) history2_.at(slot) = *levers.engine2;
  return ExcessTwelveHundredths(history1_) > 0 || ExcessTwelveHundredths(history2_) > 0;
}

bool Burnout::Fails(Engine engine, UniformRandom& random) const {
  const std::int64_t excess = ExcessTwelveHundredths(engine == Engine::k1 ? history1_ : history2_);
  if (excess <= 0) return false;
  // One chance in n per tick; an n of 1 or less makes the failure certain.
  const double n = static_cast<double>(FailureOdds(excess));
  return random.Next() * n < 1.0;
}

void Burnout::ClearSlots(std::size_t first, std::size_t count) {
  for (std::size_t slot = first; slot < first + count && slot < kHistorySlots; ++slot) {
    history1_[slot] = 0;
    history2_[slot] = 0;
  }
}

}  // namespace merrow::companion
