#include "sim/sound/host_sound_export.h"

namespace merrow::sim::sound {
namespace {

// The one place a process keeps its offer: the modules reach it by name, without context.
platform::SoundSystem* offeredSystem = nullptr;

}  // namespace

void OfferHostSoundSystem(platform::SoundSystem* system) {
  offeredSystem = system;
}

}  // namespace merrow::sim::sound

extern "C" merrow::platform::SoundSystem* merrow_host_sound_system() {
  return merrow::sim::sound::offeredSystem;
}
