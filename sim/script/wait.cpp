/*
 * Checks a wait given in seconds and sleeps it off in short steps, so that a stop request is
 * noticed after about one poll interval.
 */
#include "sim/script/wait.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "sim/script/script.h"

namespace merrow::sim {

std::chrono::milliseconds ParseWaitSeconds(const std::string& text) {
  const double seconds = ParseDouble(text);
  if (seconds < 0 || seconds > kMaxWaitSeconds) {
    throw CommandError("\"" + text + "\" seconds is out of range (0 to 86400)");
  }
  // Rounding up keeps a tiny wait from becoming none: 0.0001 s is 0.1 ms and gives 1 ms.
  return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000.0)));
}

bool SleepUnlessStopped(std::chrono::milliseconds duration,
                        const std::atomic<bool>& stopRequested) {
  constexpr std::chrono::milliseconds kPollInterval{20};
  const auto deadline = std::chrono::steady_clock::now() + duration;
  // The flag is looked at first, so a stop already requested gives false even for a wait of 0.
  while (!stopRequested.load()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return true;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(deadline - now, kPollInterval));
  }
  return false;
}

}  // namespace merrow::sim
