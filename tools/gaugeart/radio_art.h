#pragma once
// The radios' pictures: their dark faces with the decimal point and the radio's legend, the
// digit strips their drums roll (one 25 x 37 frame per digit, drawn from a real font) and the
// windows the strips are seen through. Positions are pixels of the picture, origin top left.

#include <string_view>

#include "tools/gaugeart/art_canvas.h"
#include "tools/gaugeart/tankwise_art.h"

namespace merrow::tools {

inline constexpr int kDrumFrameWidth = 25;
inline constexpr int kDrumFrameHeight = 37;

inline constexpr PixelPoint kAdfFaceSize{162, 47};
inline constexpr PixelBox kAdfDecimalPoint{119, 34, 6, 6};
inline constexpr PixelPoint kComFaceSize{157, 47};
inline constexpr PixelBox kComDecimalPoint{90, 31, 6, 6};

// The legend stands letter above letter in the one gap the drums leave wide enough, between
// the last whole-number drum and the next, above the decimal point.
struct RadioLegend {
  std::string_view letters;
  PixelBox box;
};
inline constexpr RadioLegend kAdfLegend{"ADF", {116, 3, 15, 31}};
inline constexpr RadioLegend kComLegend{"COM", {86, 3, 15, 28}};

// The digits of the whole-number strip, top first, and of the hundredths strip.
inline constexpr std::string_view kDigitStripDigits = "01234567890";
inline constexpr std::string_view kHundredthsStripDigits = "02570";

// A face of the size, dark grey (16, 16, 16) with the white decimal point and the legend in
// grey, centred in its box. Throws std::runtime_error when the font cannot be read.
RgbPicture DrawRadioFace(PixelPoint size, PixelBox decimalPoint, const RadioLegend& legend);
// One frame per digit, top first: light grey (227, 227, 227) digits on dark grey (16, 16, 16).
// Throws std::runtime_error when the font cannot be read.
RgbPicture DrawDigitStrip(std::string_view digits);
// One frame, every pixel the opaque near-black (1, 1, 1).
RgbPicture DrawDrumWindow();

}  // namespace merrow::tools
