// The stand-in for the multimedia control: instead of sounding a sign it appends the sign's
// samples to the tape MerrowZevFT.tape.wav in the program's folder, and reports it playing
// until the sign's real duration has passed. The tape starts afresh when the device is opened
// alone (as the program does at start-up), or with the first sign when it never was.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/event_loop.h"
#include "platform/posix/ansi_path.h"
#include "platform/posix/pcm_wave_file.h"
#include "platform/sound_player.h"
#include "platform/status_update_timer.h"

namespace merrow::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTapeFileName = "MerrowZevFT.tape.wav";

// The tape, a WAV file whose header is rewritten after every append so that it can be read
// at any time.
class Tape {
 public:
  explicit Tape(std::string ansiPath) : ansiPath_(std::move(ansiPath)) {}

  bool StartAfresh() {
    path_ = posix::ResolveAnsiPath(ansiPath_);
    dataBytes_ = 0;
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    file << posix::PcmWaveHeader(0);
    file.close();
    started_ = static_cast<bool>(file);
    return started_;
  }

  bool Append(const std::string& samples) {
    if (!started_ && !StartAfresh()) return false;
    // The sizes in a WAV header are 32-bit; a tape that full records no more.
    if (samples.size() > std::numeric_limits<std::uint32_t>::max() - 36 - dataBytes_) {
      return false;
    }
    std::fstream file(path_, std::ios::binary | std::ios::in | std::ios::out);
    if (!file) {
      // Removed while the program runs: a new tape.
      if (!StartAfresh()) return false;
      file.open(path_, std::ios::binary | std::ios::in | std::ios::out);
      if (!file) return false;
    }
    file.seekp(static_cast<std::streamoff>(posix::kPcmWaveHeaderBytes + dataBytes_));
    file.write(samples.data(), static_cast<std::streamsize>(samples.size()));
    if (!file) return false;
    dataBytes_ += static_cast<std::uint32_t>(samples.size());
    return WriteHeader(file);
  }

  // Takes the last bytes back off the tape (a sign cut off by closing the player).
  void Shorten(std::uint32_t bytes) {
    if (!started_ || bytes > dataBytes_) return;
    dataBytes_ -= bytes;
    std::error_code ignored;
    std::filesystem::resize_file(path_, posix::kPcmWaveHeaderBytes + dataBytes_, ignored);
    std::fstream file(path_, std::ios::binary | std::ios::in | std::ios::out);
    if (file) WriteHeader(file);
  }

 private:
  bool WriteHeader(std::fstream& file) {
    file.seekp(0);
    file << posix::PcmWaveHeader(dataBytes_);
    file.flush();
    return static_cast<bool>(file);
  }

  std::string ansiPath_;
  std::string path_;
  std::uint32_t dataBytes_ = 0;
  bool started_ = false;
};

class PosixSoundPlayer : public SoundPlayer {
 public:
  PosixSoundPlayer(EventLoop& eventLoop, const std::string& programFolder)
      : statusUpdate_(eventLoop), tape_(programFolder + "\\" + kTapeFileName) {}

  void Open() override {
    if (open_) Close();
    open_ = true;
    played_ = false;
    if (fileName_.empty()) {
      tape_.StartAfresh();
      return;
    }
    samples_ = posix::ReadPcmWaveSamples(posix::ResolveAnsiPath(fileName_));
  }

  void Close() override {
    if (playing_) {
      const Clock::duration left = playEnd_ - Clock::now();
      if (left > Clock::duration::zero()) tape_.Shorten(BytesLasting(left));
    }
    open_ = false;
    playing_ = false;
    samples_.reset();
  }

  void Play() override {
    if (!open_ || !samples_ || played_) return;
    played_ = true;
    if (!tape_.Append(*samples_)) return;
    const auto sampleCount = samples_->size() / posix::kPcmWaveBytesPerSample;
    playEnd_ =
        Clock::now() +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
            static_cast<double>(sampleCount) / static_cast<double>(posix::kPcmWaveSampleRateHz)));
    playing_ = true;
  }

  void SetFileName(const std::string& ansiPath) override { fileName_ = ansiPath; }

  int Mode() override {
    if (!open_) return kModeNotOpen;
    if (playing_ && Clock::now() < playEnd_) return kModePlaying;
    playing_ = false;
    return kModeStopped;
  }

  void SetStatusUpdateEnabled(bool enabled) override { statusUpdate_.SetEnabled(enabled); }
  void SetStatusUpdateIntervalMs(std::uint32_t intervalMs) override {
    statusUpdate_.SetIntervalMs(intervalMs);
  }
  void SetStatusUpdateHandler(std::function<void()> onStatusUpdate) override {
    statusUpdate_.SetHandler(std::move(onStatusUpdate));
  }

 private:
  // The whole samples of the sign that take the time, at most those it has.
  std::uint32_t BytesLasting(Clock::duration time) const {
    const double seconds = std::chrono::duration<double>(time).count();
    const auto samples =
        static_cast<std::uint64_t>(seconds * static_cast<double>(posix::kPcmWaveSampleRateHz));
    const std::uint64_t signSamples = samples_->size() / posix::kPcmWaveBytesPerSample;
    return static_cast<std::uint32_t>(std::min(samples, signSamples) *
                                      posix::kPcmWaveBytesPerSample);
  }

  StatusUpdateTimer statusUpdate_;
  Tape tape_;
  std::string fileName_;
  bool open_ = false;
  std::optional<std::string> samples_;
  bool played_ = false;
  bool playing_ = false;
  Clock::time_point playEnd_;
};

}  // namespace

std::unique_ptr<SoundPlayer> MakeSystemSoundPlayer(EventLoop& eventLoop,
                                                   const std::string& programFolder) {
  return std::make_unique<PosixSoundPlayer>(eventLoop, programFolder);
}

}  // namespace merrow::platform
