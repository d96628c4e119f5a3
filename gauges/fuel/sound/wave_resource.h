#pragma once
// A WAVE resource of a module, found through the resources seam and parsed in place.

#include <cstdint>

#include "platform/resources.h"

namespace merrow::tankwise {

// Pointers into the resource's own read-only image; nothing is copied.
struct WaveResource {
  const std::uint8_t* format = nullptr;  // the wave format record, kMinFormatChunkBytes or more
  const std::uint8_t* data = nullptr;
  std::uint32_t dataBytes = 0;
};

// The resource of type "WAVE" and that id in the module: found, loaded, locked and parsed
// within its real size. False when any step fails. A null module fails too: the sounds are
// looked up in the module itself, never in the program hosting it.
bool LoadWaveResource(platform::Resources& resources, platform::ResourceModule module,
                      std::uint16_t id, WaveResource& wave);

}  // namespace merrow::tankwise
