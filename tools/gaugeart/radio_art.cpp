#include "tools/gaugeart/radio_art.h"

#include <algorithm>
#include <vector>

#include "tools/gaugeart/font_glyphs.h"

namespace merrow::tools {
namespace {

constexpr Colour kFaceGrey{16 / 255.0, 16 / 255.0, 16 / 255.0};
constexpr Colour kDigitGrey{227 / 255.0, 227 / 255.0, 227 / 255.0};
constexpr Colour kPointWhite{1.0, 1.0, 1.0};
constexpr Colour kWindowBlack{1 / 255.0, 1 / 255.0, 1 / 255.0};

// A bold sans face of tall, open digits, as on the number drums of a radio.
constexpr const char* kDrumFont = "LiberationSans-Bold.ttf";
constexpr int kDrumFontPixels = 31;

void Fill(RgbPicture& picture, const Colour& colour) {
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) picture.Set(x, y, colour);
  }
}

}  // namespace

RgbPicture DrawRadioFace(PixelPoint size, PixelBox decimalPoint) {
  RgbPicture face(size.x, size.y);
  Fill(face, kFaceGrey);
  for (int y = decimalPoint.y; y < decimalPoint.y + decimalPoint.height; ++y) {
    for (int x = decimalPoint.x; x < decimalPoint.x + decimalPoint.width; ++x) {
      face.Set(x, y, kPointWhite);
    }
  }
  return face;
}

RgbPicture DrawDigitStrip(std::string_view digits) {
  const FontGlyphs font(LiberationFontPath(kDrumFont), kDrumFontPixels);
  RgbPicture strip(kDrumFrameWidth, kDrumFrameHeight * static_cast<int>(digits.size()));
  Fill(strip, kFaceGrey);
  // Every digit sits on one baseline, which centres the 0 (as tall as any digit) in its frame.
  const GlyphCoverage zero = font.Render(U'0');
  const int baseline = (kDrumFrameHeight - zero.height) / 2 + zero.top;
  for (std::size_t frame = 0; frame < digits.size(); ++frame) {
    const GlyphCoverage glyph = font.Render(static_cast<char32_t>(digits[frame]));
    const int x = (kDrumFrameWidth - glyph.width) / 2;
    const int y = static_cast<int>(frame) * kDrumFrameHeight + baseline - glyph.top;
    DrawGlyph(strip, glyph, x, y, kDigitGrey, kFaceGrey);
  }
  return strip;
}

RgbPicture DrawDrumWindow() {
  RgbPicture window(kDrumFrameWidth, kDrumFrameHeight);
  Fill(window, kWindowBlack);
  return window;
}

}  // namespace merrow::tools
