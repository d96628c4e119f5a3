#pragma once
// An event loop for unit tests: Run returns at once, the test fires the timers and closes the
// window itself, every yield is counted (and may run what the test hangs on it), and every
// caption and every set of texts shown is recorded.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_loop.h"

namespace merrow::platform {

class FakeEventLoop : public EventLoop {
 public:
  // Runs inside every Yield, as the events a real loop would deliver there.
  std::function<void()> onYield;

  // Calls every live timer once, in the order they were added.
  void FireTimers();
  std::vector<std::uint32_t> timerIntervalsMs() const;
  int yields() const { return yields_; }
  bool running() const { return running_; }
  bool closed() const { return closed_; }
  // Every caption set, in order.
  const std::vector<std::string>& captions() const { return captions_; }

  TimerId AddTimer(std::uint32_t intervalMs, Callback onTick) override;
  void RemoveTimer(TimerId timer) override { timers_.erase(timer); }
  void Yield() override;
  void Run(Callback onClosed) override;
  // The close as the user makes it: the timers stop and the onClosed of Run runs, once.
  void Close() override;
  void SetCaption(std::string_view caption) override { captions_.emplace_back(caption); }
  std::string Caption() const override { return captions_.empty() ? "" : captions_.back(); }
  void ShowTexts(const WindowTexts& texts) override { shownTexts_.push_back(texts); }
  WindowTexts Texts() const override {
    return shownTexts_.empty() ? WindowTexts{} : shownTexts_.back();
  }
  // Every set of texts shown, in order.
  const std::vector<WindowTexts>& shownTexts() const { return shownTexts_; }

 private:
  struct Timer {
    std::uint32_t intervalMs;
    Callback onTick;
  };
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
  Callback onClosed_;
  int yields_ = 0;
  bool running_ = false;
  bool closed_ = false;
  std::vector<std::string> captions_;
  std::vector<WindowTexts> shownTexts_;
};

}  // namespace merrow::platform
