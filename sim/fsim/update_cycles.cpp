/*
 * Runs a callback at a fixed pace on a thread that lives exactly as long as the object, taking the
 * shared lock for each call.
 */
#include "sim/fsim/update_cycles.h"

#include <algorithm>
#include <exception>
#include <string>

namespace merrow::sim {

// thread_ is declared last, so everything Run uses is initialised before the thread starts.
UpdateCycles::UpdateCycles(std::mutex& fsimLock, std::function<void()> cycle, std::ostream& log)
    : fsimLock_(fsimLock), cycle_(std::move(cycle)), log_(log), thread_([this] { Run(); }) {}

// Must not be called with fsimLock held: a sleeping thread still takes it for one more cycle
// before the join returns.
UpdateCycles::~UpdateCycles() {
  stop_.store(true);
  thread_.join();
}

void UpdateCycles::Run() {
  std::string lastError;
  auto next = std::chrono::steady_clock::now();
  while (!stop_.load()) {
    next += kCycleInterval;
    std::this_thread::sleep_until(next);
    {
      const std::lock_guard lock(fsimLock_);
      try {
        cycle_();
        lastError.clear();
      } catch (const std::exception& error) {
        if (error.what() != lastError) log_ << "fsim: update: " << error.what() << '\n';
        lastError = error.what();
      }
    }
    // A loop held up by a long command does not catch up in a burst.
    next = std::max(next, std::chrono::steady_clock::now() - kCycleInterval);
  }
}

}  // namespace merrow::sim
