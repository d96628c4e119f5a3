/*
 * Answers a request for the system text rasterizer with the built-in one.
 */
#include "sim/render/text_rasterizer.h"

namespace merrow::sim::render {

std::unique_ptr<TextRasterizer> MakeSystemTextRasterizer() {
  return MakeBuiltinTextRasterizer();
}

}  // namespace merrow::sim::render
