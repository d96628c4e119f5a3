/*
 * Keeps timers in a map and leaves it to the test to fire them, while Run merely stores the
 * callback that Close calls later.
 */
#include "platform/fake/fake_event_loop.h"

#include <utility>

namespace merrow::platform {

void FakeEventLoop::FireTimers() {
  std::vector<TimerId> ids;
  for (const auto& [id, timer] : timers_) ids.push_back(id);
  // A tick may add or remove timers, so the loop walks a snapshot of ids: added ones wait for the
  // next call, removed ones are skipped.
  for (const TimerId id : ids) {
    const auto timer = timers_.find(id);
    if (timer == timers_.end()) continue;
    // Copied because a tick that removes its own timer would destroy the function while it runs.
    const Callback onTick = timer->second.onTick;
    onTick();
  }
}

std::vector<std::uint32_t> FakeEventLoop::timerIntervalsMs() const {
  std::vector<std::uint32_t> intervals;
  for (const auto& [id, timer] : timers_) intervals.push_back(timer.intervalMs);
  return intervals;
}

EventLoop::TimerId FakeEventLoop::AddTimer(std::uint32_t intervalMs, Callback onTick) {
  const TimerId id = nextTimer_++;
  timers_[id] = {intervalMs, std::move(onTick)};
  return id;
}

void FakeEventLoop::Yield() {
  ++yields_;
  if (onYield) onYield();
}

void FakeEventLoop::Run(Callback onClosed) {
  running_ = true;
  onClosed_ = std::move(onClosed);
}

void FakeEventLoop::Close() {
  if (closed_) return;
  // Set before onClosed_ runs, so a Close from inside the callback returns at once.
  closed_ = true;
  timers_.clear();
  if (onClosed_) onClosed_();
}

}  // namespace merrow::platform
