#pragma once
// Round indicator lamps: coloured glass in a chrome ring, lit or dark, at any size; the
// light comes from the top left.

#include "tools/gaugeart/art_canvas.h"

namespace merrow::tools {

struct LampGlass {
  Colour centre;
  Colour edge;
  double highlight = 0.0;  // strength of the reflection on the glass, 0 to 1
};

LampGlass DullRedGlass();
LampGlass BrightRedGlass();
LampGlass DullGreenGlass();
LampGlass BrightGreenGlass();

// A square picture of sizePixels with the lamp filling it; outside the ring is transparent.
RgbPicture DrawRingedLamp(int sizePixels, const LampGlass& glass);

}  // namespace merrow::tools
