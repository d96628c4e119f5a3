#pragma once
// The companion program's sound player, modelled on a multimedia control: a file name, the
// commands Close, Open and Play, a mode (525 while stopped) and a status-update callback that
// the player raises periodically on the event loop's thread while enabled.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace merrow::platform {

class EventLoop;

class SoundPlayer {
 public:
  static constexpr int kModeStopped = 525;
  static constexpr int kModePlaying = 526;
  static constexpr int kModeNotOpen = 524;
  static constexpr int kModeReady = 530;

  virtual ~SoundPlayer() = default;
  // Commands. Open with no file name opens the device alone. A file that cannot be opened or
  // played reports stopped, so that whoever waits for the end goes on.
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void Play() = 0;
  virtual void SetFileName(const std::string& ansiPath) = 0;
  virtual int Mode() = 0;
  // Whether the status-update callback is raised, and how often.
  virtual void SetStatusUpdateEnabled(bool enabled) = 0;
  virtual void SetStatusUpdateIntervalMs(std::uint32_t intervalMs) = 0;
  virtual void SetStatusUpdateHandler(std::function<void()> onStatusUpdate) = 0;
};

// The player of the build, raising its status update through the event loop; the stand-in
// writes its tape beside the program, in programFolder (an ANSI path).
std::unique_ptr<SoundPlayer> MakeSystemSoundPlayer(EventLoop& eventLoop,
                                                   const std::string& programFolder);

}  // namespace merrow::platform
