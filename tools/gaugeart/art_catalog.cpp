#include "tools/gaugeart/art_catalog.h"

#include "tools/gaugeart/lamp_art.h"
#include "tools/gaugeart/radio_art.h"
#include "tools/gaugeart/tankwise_art.h"

namespace merrow::tools {

std::vector<ArtPiece> AllArt() {
  return {
      {"smokelamp/4096.bmp", [] { return Quantize(DrawRingedLamp(65, DullRedGlass())); }},
      {"smokelamp/8192.bmp", [] { return Quantize(DrawRingedLamp(65, BrightRedGlass())); }},
      {"tankwise/1000.bmp", [] { return Quantize(DrawTankwiseFace()); }},
      {"tankwise/2003.bmp", [] { return Quantize(DrawTankwiseGreenLamp()); }},
      {"tankwise/2009.bmp", [] { return Quantize(DrawTankwiseRedLamp()); }},
      {"adf/1000.bmp", [] { return Quantize(DrawRadioFace(kAdfFaceSize, kAdfDecimalPoint)); }},
      {"adf/2010.bmp", [] { return Quantize(DrawDigitStrip(kDigitStripDigits)); }},
      {"adf/2013.bmp", [] { return Quantize(DrawDrumWindow()); }},
      {"comradio/1000.bmp", [] { return Quantize(DrawRadioFace(kComFaceSize, kComDecimalPoint)); }},
      {"comradio/2010.bmp", [] { return Quantize(DrawDigitStrip(kDigitStripDigits)); }},
      {"comradio/2013.bmp", [] { return Quantize(DrawDrumWindow()); }},
      {"comradio/2030.bmp", [] { return Quantize(DrawDigitStrip(kHundredthsStripDigits)); }},
      {"comradio/2033.bmp", [] { return Quantize(DrawDrumWindow()); }},
  };
}

}  // namespace merrow::tools
