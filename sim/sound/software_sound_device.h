#pragma once
// fsim's software sound device, offered to the modules it hosts: device objects whose static
// buffers hold their bytes and format (PCM, 8 or 16 bits, 1 or 2 channels, any rate from 100
// to 200000 Hz) and play once from their position to their end (looping with flag 1). The
// buffers play only as far as the mixer takes them, one update cycle of the panel host at a
// time; a buffer is never lost, so Restore has nothing to do.
//
// Calls come from the modules' routines on fsim's script thread; there are no locks.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/sound_device.h"
#include "sim/sound/pcm_voice.h"

namespace merrow::sim::sound {

// What the device answers to a call whose arguments it cannot take.
inline constexpr platform::SoundResult kSoundInvalidParameter =
    static_cast<platform::SoundResult>(0x80070057u);

// Play flag: start again from the beginning at the end.
inline constexpr std::uint32_t kPlayLooping = 0x1;
// Lock flags: from the play position instead of the offset; the whole buffer.
inline constexpr std::uint32_t kLockFromWriteCursor = 0x1;
inline constexpr std::uint32_t kLockEntireBuffer = 0x2;
// Buffer flag of the primary buffer, which this device does not offer.
inline constexpr std::uint32_t kBufferPrimary = 0x1;

// The window SoundSystem::ForegroundWindow reports: fsim's panel stands for it.
inline constexpr platform::WindowHandle kPanelWindow = 0x5D0;

class SoftwareSoundDevice;

class SoftwareSoundBuffer final : public platform::SoundBuffer {
 public:
  platform::SoundResult Lock(std::uint32_t offset, std::uint32_t bytes, void** part1,
                             std::uint32_t* part1Bytes, void** part2, std::uint32_t* part2Bytes,
                             std::uint32_t flags) override;
  platform::SoundResult Unlock(void* part1, std::uint32_t part1Bytes, void* part2,
                               std::uint32_t part2Bytes) override;
  platform::SoundResult SetCurrentPosition(std::uint32_t position) override;
  platform::SoundResult Play(std::uint32_t reserved, std::uint32_t priority,
                             std::uint32_t flags) override;
  platform::SoundResult Restore() override;
  void Release() override;

  PcmVoice& voice() { return voice_; }

 private:
  friend class SoftwareSoundDevice;
  SoftwareSoundBuffer(SoftwareSoundDevice& device, PcmVoice voice)
      : device_(device), voice_(std::move(voice)) {}
  // Whether the part lies within the buffer's bytes.
  bool Holds(const void* part, std::uint32_t partBytes) const;

  SoftwareSoundDevice& device_;
  PcmVoice voice_;
};

class SoftwareSoundSystem;

class SoftwareSoundDevice final : public platform::SoundDevice {
 public:
  platform::SoundResult SetCooperativeLevel(platform::WindowHandle window,
                                            std::uint32_t level) override;
  platform::SoundResult CreateSoundBuffer(const platform::SoundBufferDescription& description,
                                          platform::SoundBuffer** buffer) override;
  // Releases the device with every buffer made on it.
  void Release() override;

 private:
  friend class SoftwareSoundSystem;
  friend class SoftwareSoundBuffer;
  explicit SoftwareSoundDevice(SoftwareSoundSystem& system) : system_(system) {}
  void Forget(SoftwareSoundBuffer& buffer);

  SoftwareSoundSystem& system_;
  std::vector<std::unique_ptr<SoftwareSoundBuffer>> buffers_;
};

class SoftwareSoundSystem final : public platform::SoundSystem {
 public:
  SoftwareSoundSystem();
  ~SoftwareSoundSystem() override;
  SoftwareSoundSystem(const SoftwareSoundSystem&) = delete;
  SoftwareSoundSystem& operator=(const SoftwareSoundSystem&) = delete;

  platform::SoundResult CreateDevice(platform::SoundDevice** device) override;
  platform::WindowHandle ForegroundWindow() override { return kPanelWindow; }

  // The voices of every buffer of every device not released, in the order they were made.
  std::vector<PcmVoice*> Voices() const;

 private:
  friend class SoftwareSoundDevice;
  void Forget(SoftwareSoundDevice& device);

  std::vector<std::unique_ptr<SoftwareSoundDevice>> devices_;
};

}  // namespace merrow::sim::sound
