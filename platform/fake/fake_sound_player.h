#pragma once
// A sound player for unit tests: it records every command and property set in order, reports
// the mode the test gives it, and raises the status update when the test asks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sound_player.h"

namespace merrow::platform {

class FakeSoundPlayer : public SoundPlayer {
 public:
  // "Open", "Close", "Play", "FileName <path>", "StatusUpdateEnabled true|false",
  // "StatusUpdateIntervalMs <n>", in the order they came.
  std::vector<std::string> calls;
  int mode = kModeNotOpen;

  // Calls the status-update handler, when there is one.
  void RaiseStatusUpdate() {
    if (onStatusUpdate_) onStatusUpdate_();
  }

  void Open() override { calls.emplace_back("Open"); }
  void Close() override { calls.emplace_back("Close"); }
  void Play() override { calls.emplace_back("Play"); }
  void SetFileName(const std::string& ansiPath) override {
    calls.push_back("FileName " + ansiPath);
  }
  int Mode() override { return mode; }
  void SetStatusUpdateEnabled(bool enabled) override {
    calls.push_back(std::string("StatusUpdateEnabled ") + (enabled ? "true" : "false"));
  }
  void SetStatusUpdateIntervalMs(std::uint32_t intervalMs) override {
    calls.push_back("StatusUpdateIntervalMs " + std::to_string(intervalMs));
  }
  void SetStatusUpdateHandler(std::function<void()> onStatusUpdate) override {
    onStatusUpdate_ = std::move(onStatusUpdate);
  }

 private:
  std::function<void()> onStatusUpdate_;
};

}  // namespace merrow::platform
