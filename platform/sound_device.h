#pragma once
// The sound device a gauge module plays its alert sounds through, in the shape of the Windows
// DirectSound services it stands for: a device created once, static buffers that hold one
// sound each, locked and filled from the module's resources, played from the start. Results
// are the services' own values: 0 is success, a negative value a failure.
//
// Windows: DirectSound (dsound.dll), the window from GetForegroundWindow.
// Native stand-in: the software device of the process that hosts the module (fsim mixes its
// playing buffers into its panel tape); a process that offers none has no sound device.

#include <cstdint>

#include "platform/ipc.h"

namespace merrow::platform {

using SoundResult = std::int32_t;

inline constexpr SoundResult kSoundOk = 0;
inline constexpr SoundResult kSoundFailed = static_cast<SoundResult>(0x80004005u);
inline constexpr SoundResult kSoundOutOfMemory = static_cast<SoundResult>(0x8007000Eu);
inline constexpr SoundResult kSoundBadFormat = static_cast<SoundResult>(0x88780064u);
inline constexpr SoundResult kSoundBufferLost = static_cast<SoundResult>(0x88780096u);

inline constexpr std::uint32_t kCooperativeLevelNormal = 1;

// Buffer flags: a static buffer with frequency, pan and volume controls, reporting its play
// position the newer way. What the fuel gauge asks for.
inline constexpr std::uint32_t kBufferStatic = 0x2;
inline constexpr std::uint32_t kBufferControlFrequency = 0x20;
inline constexpr std::uint32_t kBufferControlPan = 0x40;
inline constexpr std::uint32_t kBufferControlVolume = 0x80;
inline constexpr std::uint32_t kBufferNewPlayPosition = 0x10000;

// A buffer's description, field for field the 20-byte record of the Windows service.
struct SoundBufferDescription {
  std::uint32_t recordBytes = 20;
  std::uint32_t flags = 0;
  std::uint32_t bufferBytes = 0;
  std::uint32_t reserved = 0;
  // The wave format record in place: the body of a WAVE "fmt " chunk (14 bytes or more:
  // format tag, channels, samples per second, bytes per second, block align, then the bits
  // per sample when the chunk holds 16 bytes or more).
  const void* format = nullptr;
};

class SoundBuffer {
 public:
  // Locks bytes from the offset for writing. The range may come back in two parts (the second
  // one empty: null and 0).
  virtual SoundResult Lock(std::uint32_t offset, std::uint32_t bytes, void** part1,
                           std::uint32_t* part1Bytes, void** part2, std::uint32_t* part2Bytes,
                           std::uint32_t flags) = 0;
  virtual SoundResult Unlock(void* part1, std::uint32_t part1Bytes, void* part2,
                             std::uint32_t part2Bytes) = 0;
  virtual SoundResult SetCurrentPosition(std::uint32_t position) = 0;
  // Plays once from the current position (flags 0: not looping).
  virtual SoundResult Play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags) = 0;
  // Gets the buffer's memory back after it was lost; its content must then be filled again.
  virtual SoundResult Restore() = 0;
  // Gives the buffer back; it must not be used afterwards.
  virtual void Release() = 0;

 protected:
  ~SoundBuffer() = default;
};

class SoundDevice {
 public:
  virtual SoundResult SetCooperativeLevel(WindowHandle window, std::uint32_t level) = 0;
  // On success *buffer is the new buffer; on failure it is null.
  virtual SoundResult CreateSoundBuffer(const SoundBufferDescription& description,
                                        SoundBuffer** buffer) = 0;
  virtual void Release() = 0;

 protected:
  ~SoundDevice() = default;
};

class SoundSystem {
 public:
  virtual ~SoundSystem() = default;
  // Creates a device object for the default sound device. On failure *device is null.
  virtual SoundResult CreateDevice(SoundDevice** device) = 0;
  // The window the user is working in now, or 0.
  virtual WindowHandle ForegroundWindow() = 0;
};

// The implementation of the build. It lives as long as the process.
SoundSystem& SystemSoundSystem();

}  // namespace merrow::platform
