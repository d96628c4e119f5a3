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
// Dimmer than the digits, so that the frequency stays what the eye finds first.
constexpr Colour kLegendGrey{150 / 255.0, 150 / 255.0, 150 / 255.0};

// A bold sans face of tall, open digits, as on the number drums of a radio.
constexpr const char* kDrumFont = "LiberationSans-Bold.ttf";
constexpr int kDrumFontPixels = 31;
constexpr int kLegendFontPixels = 10;
constexpr int kLegendLetterGap = 2;

void Fill(RgbPicture& picture, const Colour& colour) {
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) picture.Set(x, y, colour);
  }
}

}  // namespace

RgbPicture DrawRadioFace(PixelPoint size, PixelBox decimalPoint, const RadioLegend& legend) {
  RgbPicture face(size.x, size.y);
  Fill(face, kFaceGrey);
  for (int y = decimalPoint.y; y < decimalPoint.y + decimalPoint.height; ++y) {
    for (int x = decimalPoint.x; x < decimalPoint.x + decimalPoint.width; ++x) {
      face.Set(x, y, kPointWhite);
    }
  }
  // Each letter stands on its own baseline, one capital's height and a gap below the last.
  const FontGlyphs font(LiberationFontPath(kDrumFont), kLegendFontPixels);
  const int capital = font.Render(U'H').height;
  const int letters = static_cast<int>(legend.letters.size());
  const int stack = letters * capital + (letters - 1) * kLegendLetterGap;
  int baseline = legend.box.y + (legend.box.height - stack) / 2 + capital;
  for (const char letter : legend.letters) {
    const GlyphCoverage glyph = font.Render(static_cast<char32_t>(letter));
    const int x = legend.box.x + (legend.box.width - glyph.width) / 2;
    DrawGlyph(face, glyph, x, baseline - glyph.top, kLegendGrey, kFaceGrey);
    baseline += capital + kLegendLetterGap;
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
