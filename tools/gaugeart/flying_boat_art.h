#pragma once
// The companion program's icon: the twin-engined flying boat from the side, nose to the
// right, afloat on a strip of water; transparent around it. Drawn at any square size.

#include "tools/gaugeart/art_canvas.h"

namespace merrow::tools {

inline constexpr int kProgramIconLargeSize = 32;
inline constexpr int kProgramIconSmallSize = 16;

RgbPicture DrawFlyingBoatIcon(int sizePixels);

}  // namespace merrow::tools
