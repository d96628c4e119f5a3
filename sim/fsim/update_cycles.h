#pragma once
// The update cycles fsim runs itself while the cockpit page is open: 18 a second on a thread
// of their own, each under the lock the script's loop holds.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>

namespace merrow::sim {

inline constexpr auto kCycleInterval = std::chrono::microseconds(1000000 / 18);

class UpdateCycles {
 public:
  // cycle runs one cycle; what it throws goes to the log, the same text once until it changes.
  UpdateCycles(std::mutex& fsimLock, std::function<void()> cycle, std::ostream& log);
  ~UpdateCycles();  // stops after the cycle running
  UpdateCycles(const UpdateCycles&) = delete;
  UpdateCycles& operator=(const UpdateCycles&) = delete;

 private:
  void Run();

  std::mutex& fsimLock_;
  std::function<void()> cycle_;
  std::ostream& log_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace merrow::sim
