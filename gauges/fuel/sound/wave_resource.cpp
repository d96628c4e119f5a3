/*
 * Fetches a WAVE resource's bytes from a module and lets the parser point the caller's record into
 * them.
 */
#include "gauges/fuel/sound/wave_resource.h"

#include "gauges/fuel/sound/wave_image.h"

namespace merrow::tankwise {

bool LoadWaveResource(platform::Resources& resources, platform::ResourceModule module,
                      std::uint16_t id, WaveResource& wave) {
  // Cleared first, so that an early return leaves no pointers from a previous load.
  wave = {};
  if (module == nullptr) return false;
  const std::span<const std::uint8_t> image =
      platform::LoadResourceBytes(resources, module, platform::kWaveResourceType, id);
  if (image.empty()) return false;
  return ParseWaveImage(image, &wave.format, &wave.data, &wave.dataBytes);
}

}  // namespace merrow::tankwise
