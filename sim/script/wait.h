#pragma once
// Waiting in script commands: durations given in seconds, and sleeps that end early when fsim
// is asked to stop (from a signal handler, so the flag is polled, never waited on).

#include <atomic>
#include <chrono>
#include <string>

namespace merrow::sim {

inline constexpr double kMaxWaitSeconds = 86400.0;

// A decimal number of seconds from 0 to kMaxWaitSeconds, rounded up to whole milliseconds;
// throws CommandError otherwise.
std::chrono::milliseconds ParseWaitSeconds(const std::string& text);

// False when stopRequested became true before the duration had passed.
bool SleepUnlessStopped(std::chrono::milliseconds duration, const std::atomic<bool>& stopRequested);

}  // namespace merrow::sim
