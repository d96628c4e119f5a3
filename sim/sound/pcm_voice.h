#pragma once
// One sound of the software device as the mixer plays it: PCM samples in their own format
// and where playing has got to.

#include <cstdint>
#include <vector>

#include "formats/wave_format.h"

namespace merrow::sim::sound {

struct PcmVoice {
  formats::PcmFormat format;  // 8-bit unsigned or 16-bit signed samples, 1 or 2 channels
  std::vector<std::uint8_t> bytes;
  bool playing = false;
  bool looping = false;
  std::uint32_t frame = 0;  // the next frame to play
  // How far past that frame playing has got, in steps of 1/outputRate of a frame, so that a
  // sound at another rate is resampled without drifting across cycles.
  std::uint32_t phase = 0;

  std::uint32_t FrameCount() const {
    const std::uint32_t frameBytes = format.BlockAlignBytes();
    return frameBytes == 0 ? 0 : static_cast<std::uint32_t>(bytes.size() / frameBytes);
  }
};

}  // namespace merrow::sim::sound
