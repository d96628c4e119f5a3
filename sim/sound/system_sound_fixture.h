#pragma once
// What the tests of the build's own sound device share: fsim's sound, made once for the
// test process (a module's SystemSoundSystem() keeps the device it found the first time), and
// a 16-bit mono buffer filled with samples.

#include <cstdint>
#include <vector>

#include "platform/sound_device.h"
#include "sim/sound/host_sound.h"

namespace merrow::sim::sound {

// Natively the software device is offered from here on; the Windows build offers none.
HostSound& TestProcessHostSound();

// A buffer of the fuel gauge's flags holding the samples at 22050 Hz, filled through Lock and
// Unlock; null (with the test failed) when a step fails.
platform::SoundBuffer* FilledMonoBuffer(platform::SoundDevice& device,
                                        const std::vector<std::int16_t>& samples);

}  // namespace merrow::sim::sound
