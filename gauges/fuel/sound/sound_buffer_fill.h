#pragma once
// Copies a sound's samples into its buffer.

#include <cstdint>

#include "platform/sound_device.h"

namespace merrow::tankwise {

// Locks the buffer from offset 0 for sizeBytes, copies the data into the part or the two parts
// the lock hands back and unlocks them with the lengths the lock reported. False, without
// touching the buffer, when the buffer or the data is missing or the size is 0; false when
// the lock fails.
bool FillSoundBuffer(platform::SoundBuffer* buffer, const std::uint8_t* data,
                     std::uint32_t sizeBytes);

}  // namespace merrow::tankwise
