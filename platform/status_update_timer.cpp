/*
 * Keeps at most one event loop timer, replaced whenever the enabled state or the interval is set,
 * and passes its ticks to the handler.
 */
#include "platform/status_update_timer.h"

#include <utility>

namespace merrow::platform {

StatusUpdateTimer::~StatusUpdateTimer() {
  if (timer_) eventLoop_.RemoveTimer(*timer_);
}

void StatusUpdateTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Restart();
}

void StatusUpdateTimer::SetIntervalMs(std::uint32_t intervalMs) {
  intervalMs_ = intervalMs;
  Restart();
}

void StatusUpdateTimer::SetHandler(std::function<void()> onStatusUpdate) {
  onStatusUpdate_ = std::move(onStatusUpdate);
}

// The wait starts afresh: setting 250 ms late in a 1000 ms interval still gives a full 250 ms.
void StatusUpdateTimer::Restart() {
  if (timer_) {
    eventLoop_.RemoveTimer(*timer_);
    timer_.reset();
  }
  if (enabled_ && intervalMs_ > 0) {
    timer_ = eventLoop_.AddTimer(intervalMs_, [this] { Raise(); });
  }
}

void StatusUpdateTimer::Raise() {
  // A handler that yields to the event loop would otherwise be raised again inside itself.
  if (raising_ || !onStatusUpdate_) return;
  struct Raising {
    bool& flag;
    explicit Raising(bool& f) : flag(f) { flag = true; }
    ~Raising() { flag = false; }
  } raising(raising_);
  // Calling a copy lets the handler replace itself through SetHandler without destroying the
  // function that is running.
  const std::function<void()> onStatusUpdate = onStatusUpdate_;
  onStatusUpdate();
}

}  // namespace merrow::platform
