#include "tools/gaugeart/art_catalog.h"

#include "tools/gaugeart/coursetx_art.h"
#include "tools/gaugeart/lamp_art.h"
#include "tools/gaugeart/tankwise_art.h"

namespace merrow::tools {

std::vector<ArtPiece> AllArt() {
  return {
      {"smokelamp/4096.bmp", [] { return Quantize(DrawRingedLamp(65, DullRedGlass())); }},
      {"smokelamp/8192.bmp", [] { return Quantize(DrawRingedLamp(65, BrightRedGlass())); }},
      {"tankwise/1000.bmp", [] { return Quantize(DrawTankwiseFace()); }},
      {"tankwise/2003.bmp", [] { return Quantize(DrawTankwiseGreenLamp()); }},
      {"tankwise/2009.bmp", [] { return Quantize(DrawTankwiseRedLamp()); }},
      {"coursetx/4000.bmp", [] { return Quantize(DrawCourseFace()); }},
      {"coursetx/5000.bmp", [] { return Quantize(DrawCourseCard()); }},
      {"coursetx/6000.bmp", [] { return Quantize(DrawCourseKnob()); }},
      {"coursetx/7000.bmp", [] { return Quantize(DrawCourseIndex()); }},
  };
}

}  // namespace merrow::tools
