/*
 * Runs timers and a single close without a real window; caption and texts are merely stored. A
 * close signal sets a flag and writes to a pipe, which ends the poll that otherwise sleeps until
 * the earliest timer is due. Run and Yield share the same steps, so a callback may call Yield to
 * keep timers going. The signal handler reaches the loop through globals, which hold one loop's
 * state at a time.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/event_loop.h"

namespace merrow::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The signal handler only notes the signal and wakes the loop through its pipe. Before the
// loop runs there is no window to close: the program may still be reading its settings, so
// the signal ends it at once.
volatile std::sig_atomic_t gCloseSignalled = 0;
volatile std::sig_atomic_t gLoopRunning = 0;
volatile int gWakeDescriptor = -1;

extern "C" void OnCloseSignal(int signalNumber) {
  if (gLoopRunning == 0) {
    // The signal is blocked while its handler runs, so the raised one takes its default action,
    // ending the process, once this returns.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    return;
  }
  gCloseSignalled = 1;
  const int descriptor = gWakeDescriptor;
  if (descriptor >= 0) {
    const char byte = 1;
    // A full pipe makes this write fail, which does no harm: the bytes already in it wake the
    // loop.
    [[maybe_unused]] const ssize_t ignored = write(descriptor, &byte, 1);
  }
}

class PosixEventLoop final : public EventLoop {
 public:
  explicit PosixEventLoop(std::string caption) : caption_(std::move(caption)) {
    // Both ends are non-blocking: the handler must not hang on a full pipe, nor TakeSignals on an
    // empty one.
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
      throw std::runtime_error("Cannot create the event loop's pipe");
    }
    gCloseSignalled = 0;
    gLoopRunning = 0;
    gWakeDescriptor = wakePipe_[1];
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
  }
  PosixEventLoop(const PosixEventLoop&) = delete;
  PosixEventLoop& operator=(const PosixEventLoop&) = delete;

  ~PosixEventLoop() override {
    // The old handlers return before the pipe closes, so that OnCloseSignal cannot write to a
    // closed descriptor.
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    gWakeDescriptor = -1;
    close(wakePipe_[0]);
    close(wakePipe_[1]);
  }

  TimerId AddTimer(std::uint32_t intervalMs, Callback onTick) override {
    const TimerId id = nextTimer_++;
    // An interval of 0 would always be due and keep the loop from sleeping.
    const std::chrono::milliseconds interval(std::max<std::uint32_t>(intervalMs, 1));
    timers_.push_back({id, interval, Clock::now() + interval, std::move(onTick)});
    return id;
  }

  void RemoveTimer(TimerId timer) override {
    std::erase_if(timers_, [timer](const Timer& t) { return t.id == timer; });
  }

  void Yield() override {
    TakeSignals();
    DispatchDueTimers();
    HandleClose();
  }

  void Run(Callback onClosed) override {
    onClosed_ = std::move(onClosed);
    running_ = true;
    gLoopRunning = 1;
    while (!closeHandled_) {
      TakeSignals();
      HandleClose();
      if (closeHandled_) break;
      DispatchDueTimers();
      HandleClose();
      // HandleClose cleared the timers, so waiting now would have no time limit.
      if (closeHandled_) break;
      WaitForNextEvent();
    }
    running_ = false;
  }

  void Close() override { closeRequested_ = true; }

  void SetCaption(std::string_view caption) override { caption_ = caption; }
  std::string Caption() const override { return caption_; }
  void ShowTexts(const WindowTexts& texts) override { texts_ = texts; }
  WindowTexts Texts() const override { return texts_; }

 private:
  struct Timer {
    TimerId id;
    std::chrono::milliseconds interval;
    Clock::time_point due;
    Callback onTick;
  };

  void TakeSignals() {
    char bytes[64];
    // Emptied before the flag is read: a signal arriving in between leaves its byte for the next
    // poll. In the other order that byte could be swallowed with the flag unseen.
    while (read(wakePipe_[0], bytes, sizeof bytes) > 0) {
    }
    if (gCloseSignalled != 0) {
      gCloseSignalled = 0;
      closeRequested_ = true;
    }
  }

  // Each timer that is due fires once; one that fell behind does not fire twice to catch up.
  void DispatchDueTimers() {
    const Clock::time_point now = Clock::now();
    // Ticks may add or remove timers, which moves the vector's elements, so ids are collected and
    // each timer is looked up again.
    std::vector<TimerId> due;
    for (const Timer& timer : timers_) {
      if (timer.due <= now) due.push_back(timer.id);
    }
    for (const TimerId id : due) {
      if (closeHandled_) return;
      auto timer =
          std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
      // An earlier tick may have removed this timer, or fired it already through a nested Yield.
      if (timer == timers_.end() || timer->due > now) continue;
      // Moved on before the tick, so a nested Yield does not fire it again. With an interval of
      // 100 and due at 1000, a pass at 1030 gives 1100; a pass at 1250 gives 1350.
      timer->due += timer->interval;
      if (timer->due <= now) timer->due = now + timer->interval;
      // A copy, since the tick may remove its own timer and destroy the stored callback while it
      // runs.
      const Callback onTick = timer->onTick;
      onTick();
    }
  }

  // The close runs once, where the loop next looks at its events: in Run or in a Yield.
  void HandleClose() {
    // A Close before Run stays pending, as onClosed_ is set there.
    if (!closeRequested_ || closeHandled_ || !running_) return;
    // Set before the callback, so a Yield inside it cannot run the close twice.
    closeHandled_ = true;
    timers_.clear();
    if (onClosed_) onClosed_();
  }

  void WaitForNextEvent() {
    int timeoutMs = -1;
    if (!timers_.empty()) {
      Clock::time_point next = timers_.front().due;
      for (const Timer& timer : timers_) next = std::min(next, timer.due);
      // Rounded up: 0.4 ms left becomes 1, where 0 would make the loop spin until the timer is
      // due.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
      // An overdue timer gives a negative wait, which poll would take as no limit.
      timeoutMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0));
    }
    pollfd wake{.fd = wakePipe_[0], .events = POLLIN, .revents = 0};
    poll(&wake, 1, timeoutMs);
  }

  int wakePipe_[2] = {-1, -1};
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
  std::vector<Timer> timers_;
  TimerId nextTimer_ = 1;
  Callback onClosed_;
  bool running_ = false;
  bool closeRequested_ = false;
  bool closeHandled_ = false;
  std::string caption_;
  WindowTexts texts_;
};

}  // namespace

std::unique_ptr<EventLoop> MakeSystemEventLoop(const char* windowTitle) {
  return std::make_unique<PosixEventLoop>(windowTitle);
}

}  // namespace merrow::platform
