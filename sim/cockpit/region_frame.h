#pragma once
// A picture update as the cockpit page reads it (GET /frame), all numbers little-endian u32:
//   header: picture number, panel width, panel height, flags (1: whole, the page starts
//           anew at this size), region count
//   each region: x, y, width, height, then its pixels row by row as RGBA bytes
// Raw pixels, drawn with putImageData, arrive exactly as fsim drew them.

#include <cstddef>
#include <string>

#include "sim/cockpit/picture_history.h"
#include "sim/render/canvas.h"

namespace merrow::sim::cockpit {

inline constexpr std::size_t kRegionFrameHeaderBytes = 20;
inline constexpr std::size_t kRegionHeaderBytes = 16;
inline constexpr std::uint32_t kRegionFrameWhole = 1;

// The update's bytes with the regions' pixels from canvas, which they must lie inside
// (std::invalid_argument otherwise).
std::string RegionFrameBytes(const PictureUpdate& update, const render::Canvas& canvas);

}  // namespace merrow::sim::cockpit
