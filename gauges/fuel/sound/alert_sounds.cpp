/*
 * Turns a resource id into a playing sound. A request first makes sure the device has been tried,
 * then takes the id's buffer from the cache, or builds, fills and caches one, and plays it from
 * the start. When the play reports the buffer lost, the request restores it, loads the samples
 * again and plays once more. Only a filled buffer reaches the cache, so a failed build is tried
 * again on the next request.
 */
#include "gauges/fuel/sound/alert_sounds.h"

#include "gauges/fuel/sound/sound_buffer_fill.h"
#include "gauges/fuel/sound/wave_resource.h"

namespace merrow::tankwise {
namespace {

using platform::SoundResult;

// Resources are numbered by 16 bits; the cache tells ids apart by all 32.
std::uint16_t ResourceNumberOf(std::uint32_t resourceId) {
  return static_cast<std::uint16_t>(resourceId & 0xFFFFu);
}

SoundResult PlayFromStart(platform::SoundBuffer& buffer) {
  buffer.SetCurrentPosition(0);
  return buffer.Play(0, 0, 0);
}

}  // namespace

AlertSounds::AlertSounds(platform::SoundSystem& system, platform::Resources& resources,
                         platform::ResourceModule module)
    : system_(system), resources_(resources), module_(module) {}

SoundResult AlertSounds::CreateDevice() {
  // Set before the attempt so that a failure counts too: later requests then skip creation and
  // stop at the null device_ check.
  deviceTried_ = true;
  platform::SoundDevice* device = nullptr;
  const SoundResult created = system_.CreateDevice(&device);
  if (created < 0 || device == nullptr) return created < 0 ? created : platform::kSoundFailed;
  device_ = device;
  return device_->SetCooperativeLevel(system_.ForegroundWindow(),
                                      platform::kCooperativeLevelNormal);
}

int AlertSounds::PlayGaugeSound(std::uint32_t resourceId) {
  if (!deviceTried_) {
    // A failed cooperative level loses this sound only: the device is kept for later ones.
    if (const SoundResult first = CreateDevice(); first < 0) return first;
  }
  if (device_ == nullptr) return platform::kSoundFailed;

  platform::SoundBuffer* buffer = cache_.Find(resourceId);
  if (buffer == nullptr) {
    // A buffer that could not be kept would be made again on every request.
    if (cache_.full()) return platform::kSoundFailed;
    buffer = CreateSoundFromResource(*device_, ResourceNumberOf(resourceId));
    if (buffer == nullptr) return platform::kSoundFailed;
    // This cannot fail for lack of room: full() was checked above and nothing has been added
    // since.
    cache_.Add(resourceId, *buffer);
  }

  const SoundResult played = PlayFromStart(*buffer);
  if (played != platform::kSoundBufferLost) return played;
  // Stricter than the negative test in ReloadSoundBuffer: a positive answer such as 1 also ends
  // the request and becomes its result.
  if (const SoundResult restored = buffer->Restore(); restored != platform::kSoundOk) {
    return restored;
  }
  if (!ReloadSoundBuffer(*buffer, resourceId)) return platform::kSoundBufferLost;
  return PlayFromStart(*buffer);
}

platform::SoundBuffer* AlertSounds::CreateSoundFromResource(platform::SoundDevice& device,
                                                            std::uint16_t resourceNumber) {
  WaveResource wave;
  if (!LoadWaveResource(resources_, module_, resourceNumber, wave)) return nullptr;

  platform::SoundBufferDescription description;
  description.recordBytes = 20;
  description.flags = kAlertBufferFlags;
  description.bufferBytes = wave.dataBytes;
  description.reserved = 0;
  description.format = wave.format;
  platform::SoundBuffer* buffer = nullptr;
  if (device.CreateSoundBuffer(description, &buffer) < 0 || buffer == nullptr) return nullptr;

  if (!FillSoundBuffer(buffer, wave.data, wave.dataBytes)) {
    // The buffer is not in the cache yet, so this is the last place that still holds its pointer.
    buffer->Release();
    return nullptr;
  }
  return buffer;
}

bool AlertSounds::ReloadSoundBuffer(platform::SoundBuffer& buffer, std::uint32_t resourceId) {
  WaveResource wave;
  // Loaded before the restore, so a resource that fails to load ends the reload without another
  // Restore call.
  if (!LoadWaveResource(resources_, module_, ResourceNumberOf(resourceId), wave)) return false;
  if (buffer.Restore() < 0) return false;
  return FillSoundBuffer(&buffer, wave.data, wave.dataBytes);
}

}  // namespace merrow::tankwise
