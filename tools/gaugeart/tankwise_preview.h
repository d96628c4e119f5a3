#pragma once
// The fuel computer as the panel host shows it: the face, the lamps that are lit and the
// readout text drawn as the gauge's string element is, for looking at the art.

#include <cstdint>
#include <string>

#include "sim/render/canvas.h"
#include "sim/render/text_rasterizer.h"

namespace merrow::tools {

struct TankwiseShowing {
  std::string readout;              // as the gauge writes it, Windows-1252
  std::uint32_t colour = 0xFFFFFF;  // 0x00BBGGRR
  bool lowFuelLit = false;
  bool transferLit = false;
  int litPageLamp = 0;  // 0 to 4, or -1 for none
};

sim::render::Canvas ComposeTankwise(const TankwiseShowing& showing,
                                    sim::render::TextRasterizer& fonts);

}  // namespace merrow::tools
