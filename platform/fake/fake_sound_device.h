#pragma once
// A sound system for unit tests: it records every call made on it, keeps what is written into
// its buffers, and can make each step fail.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound_device.h"

namespace merrow::platform {

class FakeSoundSystem;

class FakeSoundBuffer final : public SoundBuffer {
 public:
  SoundResult Lock(std::uint32_t offset, std::uint32_t bytes, void** part1,
                   std::uint32_t* part1Bytes, void** part2, std::uint32_t* part2Bytes,
                   std::uint32_t flags) override;
  SoundResult Unlock(void* part1, std::uint32_t part1Bytes, void* part2,
                     std::uint32_t part2Bytes) override;
  SoundResult SetCurrentPosition(std::uint32_t position) override;
  SoundResult Play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags) override;
  SoundResult Restore() override;
  void Release() override;

  const SoundBufferDescription& description() const { return description_; }
  // The format record as it was when the buffer was made (its first 14 bytes).
  const std::vector<std::uint8_t>& format() const { return format_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  bool released() const { return released_; }
  int plays() const { return plays_; }

 private:
  friend class FakeSoundSystem;
  FakeSoundBuffer(FakeSoundSystem& system, std::uint32_t number,
                  const SoundBufferDescription& description);

  FakeSoundSystem& system_;
  std::uint32_t number_;
  SoundBufferDescription description_;
  std::vector<std::uint8_t> format_;
  std::vector<std::uint8_t> bytes_;
  bool released_ = false;
  int plays_ = 0;
};

class FakeSoundSystem final : public SoundSystem, public SoundDevice {
 public:
  FakeSoundSystem();
  ~FakeSoundSystem() override;

  SoundResult CreateDevice(SoundDevice** device) override;
  WindowHandle ForegroundWindow() override { return foregroundWindow; }

  SoundResult SetCooperativeLevel(WindowHandle window, std::uint32_t level) override;
  SoundResult CreateSoundBuffer(const SoundBufferDescription& description,
                                SoundBuffer** buffer) override;
  void Release() override;

  // Failure injection. Each result is what the call returns; a queue gives the results of the
  // next calls in turn and then kSoundOk.
  SoundResult createDeviceResult = kSoundOk;
  SoundResult cooperativeLevelResult = kSoundOk;
  SoundResult createBufferResult = kSoundOk;
  SoundResult lockResult = kSoundOk;
  std::deque<SoundResult> playResults;
  std::deque<SoundResult> restoreResults;
  // Lock hands back the range in two parts, the first this many bytes long (0: one part).
  std::uint32_t lockFirstPartBytes = 0;
  WindowHandle foregroundWindow = 0x2A0;

  // Every call made, in order, as text: "CreateDevice", "SetCooperativeLevel 0x2a0 1",
  // "CreateSoundBuffer #1 flags 0x100e2 bytes 628", "Lock #1 0 628", "Unlock #1 628 0",
  // "SetCurrentPosition #1 0", "Play #1 0 0 0", "Restore #1", "Release #1",
  // "Release device".
  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // The buffers made, in order, released ones included.
  const std::vector<std::unique_ptr<FakeSoundBuffer>>& buffers() const { return buffers_; }

 private:
  friend class FakeSoundBuffer;
  void Record(std::string call) { calls_.push_back(std::move(call)); }

  std::vector<std::string> calls_;
  std::vector<std::unique_ptr<FakeSoundBuffer>> buffers_;
};

}  // namespace merrow::platform
