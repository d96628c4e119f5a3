#include "gauges/fuel/sound/alert_sounds.h"

namespace merrow::tankwise {
namespace {

// Its address lies inside the module this code is linked into.
const char kInThisModule = 0;

}  // namespace

int PlayGaugeSound(std::uint32_t resourceId) {
  static AlertSounds sounds(platform::SystemSoundSystem(), platform::SystemResources(),
                            platform::ModuleContaining(&kInThisModule));
  return sounds.PlayGaugeSound(resourceId);
}

}  // namespace merrow::tankwise
