#pragma once
// The fuel gauge's alert sounds: the low-fuel alarm, the button click and the transfer-stopped
// tone, carried as WAVE resources of the module and played through the sound device, one
// static buffer per sound. A sound that cannot be played is not heard; nothing is reported.

#include <cstdint>

#include "gauges/fuel/sound/sound_cache.h"
#include "platform/resources.h"
#include "platform/sound_device.h"

namespace merrow::tankwise {

inline constexpr std::uint32_t kLowFuelAlarmSound = 3000;
inline constexpr std::uint32_t kClickSound = 3001;
inline constexpr std::uint32_t kTransferStoppedSound = 3002;

inline constexpr std::uint32_t kAlertBufferFlags =
    platform::kBufferStatic | platform::kBufferControlFrequency | platform::kBufferControlPan |
    platform::kBufferControlVolume | platform::kBufferNewPlayPosition;
static_assert(kAlertBufferFlags == 0x100E2);

// The sound state of one module: the device (created on the first request, once), and a
// buffer per sound made on its first request and kept. Nothing is released: the device and the
// buffers last as long as the module.
class AlertSounds {
 public:
  // The resources are looked up in the module only.
  AlertSounds(platform::SoundSystem& system, platform::Resources& resources,
              platform::ResourceModule module);
  AlertSounds(const AlertSounds&) = delete;
  AlertSounds& operator=(const AlertSounds&) = delete;

  // Starts the sound from its beginning: 0 when it plays, non-zero when it cannot. The first
  // request creates the device; if that fails, no request ever plays. A sound still playing
  // restarts; different sounds play over each other. After the first request for an id has
  // made its buffer, a request allocates nothing.
  int PlayGaugeSound(std::uint32_t resourceId);

  // A static buffer holding the sound of the module's resource, or null (then nothing is kept).
  platform::SoundBuffer* CreateSoundFromResource(platform::SoundDevice& device,
                                                 std::uint16_t resourceNumber);
  // Gets a lost buffer's memory back and fills it again from the module's resource; true only
  // when the resource loads, the restore succeeds and the fill succeeds.
  bool ReloadSoundBuffer(platform::SoundBuffer& buffer, std::uint32_t resourceId);

 private:
  // Creates the device and sets its cooperative level: the result of the first request.
  platform::SoundResult CreateDevice();

  platform::SoundSystem& system_;
  platform::Resources& resources_;
  platform::ResourceModule module_;
  platform::SoundDevice* device_ = nullptr;
  bool deviceTried_ = false;
  SoundCache cache_;
};

// The module's sounds: its one AlertSounds, made on first use over the build's sound system
// and resources, looking up the resources of the module this code is linked into.
int PlayGaugeSound(std::uint32_t resourceId);

}  // namespace merrow::tankwise
