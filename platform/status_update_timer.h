#pragma once
// The sound players' periodic status update: a timer of the event loop that raises the
// handler every interval while enabled. An interval of 0 raises nothing.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/event_loop.h"

namespace merrow::platform {

class StatusUpdateTimer {
 public:
  static constexpr std::uint32_t kDefaultIntervalMs = 1000;

  explicit StatusUpdateTimer(EventLoop& eventLoop) : eventLoop_(eventLoop) {}
  ~StatusUpdateTimer();
  StatusUpdateTimer(const StatusUpdateTimer&) = delete;
  StatusUpdateTimer& operator=(const StatusUpdateTimer&) = delete;

  void SetEnabled(bool enabled);
  void SetIntervalMs(std::uint32_t intervalMs);
  void SetHandler(std::function<void()> onStatusUpdate);

 private:
  void Restart();
  void Raise();

  EventLoop& eventLoop_;
  bool enabled_ = false;
  std::uint32_t intervalMs_ = kDefaultIntervalMs;
  std::function<void()> onStatusUpdate_;
  std::optional<EventLoop::TimerId> timer_;
  bool raising_ = false;
};

}  // namespace merrow::platform
