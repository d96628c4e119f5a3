#include "tools/gaugeart/tankwise_preview.h"

#include <vector>

#include "sim/render/bitmap.h"
#include "sim/render/elements.h"
#include "sim/render/text.h"
#include "tools/gaugeart/palette_bitmap.h"
#include "tools/gaugeart/tankwise_art.h"

namespace merrow::tools {
namespace {

namespace render = sim::render;

// Through the file format and the host's own decoder, as the gauge's resources go.
render::PaletteBitmap AsHostBitmap(const RgbPicture& picture) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(Quantize(picture));
  return render::DecodeBitmap(bytes);
}

render::Point At(const PixelPoint& point) {
  return {point.x, point.y};
}

}  // namespace

render::Canvas ComposeTankwise(const TankwiseShowing& showing, render::TextRasterizer& fonts) {
  const render::PaletteBitmap face = AsHostBitmap(DrawTankwiseFace());
  // The lamps' elements have no transparency flag: black is drawn.
  const render::PaletteBitmap green = AsHostBitmap(DrawTankwiseGreenLamp()).WithOpaqueBlack();
  const render::PaletteBitmap red = AsHostBitmap(DrawTankwiseRedLamp()).WithOpaqueBlack();

  render::Canvas canvas(face.width(), face.height());
  render::DrawImage(canvas, face, {0, 0});
  render::StringLook look;
  look.font = {"Courier New", 400};
  look.foreground = showing.colour;
  look.background = 0;
  look.drawFlags = render::kTextCenter | render::kTextVerticalCenter | render::kTextSingleLine;
  look.maxChars = 9;
  look.opaqueBackground = true;  // the readout element has no transparency flag
  render::DrawString(canvas, fonts, {kTankwiseReadoutBox.x, kTankwiseReadoutBox.y},
                     kTankwiseReadoutBox.width, kTankwiseReadoutBox.height, showing.readout, look);
  if (showing.lowFuelLit) render::DrawImage(canvas, red, At(kTankwiseLowFuelLamp));
  if (showing.transferLit) render::DrawImage(canvas, red, At(kTankwiseTransferLamp));
  if (showing.litPageLamp >= 0 &&
      showing.litPageLamp < static_cast<int>(kTankwisePageLamps.size())) {
    render::DrawImage(canvas, green,
                      At(kTankwisePageLamps[static_cast<std::size_t>(showing.litPageLamp)]));
  }
  return canvas;
}

}  // namespace merrow::tools
