#pragma once
// The companion program's window and its message loop: periodic timers, a yield that lets
// pending events run in the middle of a routine, and the close of the window. On Windows a
// real window with WM_TIMER; natively a loop of timers where SIGINT/SIGTERM close the window.

#include <cstdint>
#include <functional>
#include <memory>

namespace merrow::platform {

class EventLoop {
 public:
  using Callback = std::function<void()>;
  using TimerId = int;

  virtual ~EventLoop() = default;
  // A timer that calls onTick every intervalMs from now on, on the loop's thread.
  virtual TimerId AddTimer(std::uint32_t intervalMs, Callback onTick) = 0;
  virtual void RemoveTimer(TimerId timer) = 0;
  // Lets the events that are due run once (timers included), then returns.
  virtual void Yield() = 0;
  // Runs events until the window is closed; onClosed runs then, before Run returns.
  virtual void Run(Callback onClosed) = 0;
  // Closes the window as the user would.
  virtual void Close() = 0;
};

std::unique_ptr<EventLoop> MakeSystemEventLoop(const char* windowTitle);

}  // namespace merrow::platform
