// The multimedia control's part the program uses, on the MCI waveaudio device: a command at a
// time, playing without waiting, and the mode polled when asked.

#include <windows.h>
// mmsystem.h needs the types of windows.h first.
#include <mmsystem.h>
// An obsolete no-op macro of windows.h that would hide the event loop's member.
#undef Yield

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/event_loop.h"
#include "platform/sound_player.h"
#include "platform/status_update_timer.h"

namespace merrow::platform {
namespace {

class Win32SoundPlayer : public SoundPlayer {
 public:
  explicit Win32SoundPlayer(EventLoop& eventLoop) : statusUpdate_(eventLoop) {}
  ~Win32SoundPlayer() override { Close(); }
  Win32SoundPlayer(const Win32SoundPlayer&) = delete;
  Win32SoundPlayer& operator=(const Win32SoundPlayer&) = delete;

  void Open() override {
    if (state_ != State::kNotOpen) Close();
    MCI_OPEN_PARMSA open{};
    open.lpstrDeviceType = "waveaudio";
    DWORD flags = MCI_OPEN_TYPE | MCI_WAIT;
    if (!fileName_.empty()) {
      open.lpstrElementName = fileName_.c_str();
      flags |= MCI_OPEN_ELEMENT;
    }
    if (mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open)) != 0) {
      state_ = State::kFailed;
      return;
    }
    device_ = open.wDeviceID;
    state_ = State::kOpen;
  }

  void Close() override {
    if (state_ == State::kOpen) {
      mciSendCommandA(device_, MCI_CLOSE, MCI_WAIT, 0);
      device_ = 0;
    }
    state_ = State::kNotOpen;
  }

  void Play() override {
    if (state_ != State::kOpen) return;
    MCI_PLAY_PARMS play{};
    if (mciSendCommandA(device_, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play)) != 0) {
      Close();
      state_ = State::kFailed;
    }
  }

  void SetFileName(const std::string& ansiPath) override { fileName_ = ansiPath; }

  int Mode() override {
    switch (state_) {
      case State::kNotOpen:
        return kModeNotOpen;
      case State::kFailed:
        return kModeStopped;
      case State::kOpen:
        break;
    }
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_MODE;
    if (mciSendCommandA(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                        reinterpret_cast<DWORD_PTR>(&status)) != 0) {
      return kModeStopped;
    }
    return static_cast<int>(status.dwReturn);
  }

  void SetStatusUpdateEnabled(bool enabled) override { statusUpdate_.SetEnabled(enabled); }
  void SetStatusUpdateIntervalMs(std::uint32_t intervalMs) override {
    statusUpdate_.SetIntervalMs(intervalMs);
  }
  void SetStatusUpdateHandler(std::function<void()> onStatusUpdate) override {
    statusUpdate_.SetHandler(std::move(onStatusUpdate));
  }

 private:
  // kFailed: a file that could not be opened or played, which reports stopped so that
  // whoever waits for its end goes on.
  enum class State { kNotOpen, kOpen, kFailed };

  StatusUpdateTimer statusUpdate_;
  std::string fileName_;
  State state_ = State::kNotOpen;
  MCIDEVICEID device_ = 0;
};

}  // namespace

std::unique_ptr<SoundPlayer> MakeSystemSoundPlayer(EventLoop& eventLoop,
                                                   const std::string& /*programFolder*/) {
  return std::make_unique<Win32SoundPlayer>(eventLoop);
}

}  // namespace merrow::platform
