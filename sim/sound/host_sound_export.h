#pragma once
// The C function through which the modules fsim hosts find its software sound device: a
// module's SystemSoundSystem() (platform/posix/sound_device_posix.cpp) looks the name up in
// the process. The program that defines it exports it (host_sound_exports.list).
//
// The module uses the returned object's C++ interface directly, so the module and the host
// must be built with the same compiler and standard library, as fsim and the kit's native
// modules are.

#include "platform/sound_device.h"

extern "C" merrow::platform::SoundSystem* merrow_host_sound_system();

namespace merrow::sim::sound {

// Makes merrow_host_sound_system return the system (null: none) from now on. A module keeps
// what it found the first time it asked, so this comes before any module is loaded, and the
// system outlives every module that may use it.
void OfferHostSoundSystem(platform::SoundSystem* system);

}  // namespace merrow::sim::sound
