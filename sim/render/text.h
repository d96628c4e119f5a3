#pragma once
// String elements: a text in a box, laid out with the text drawing flags the elements carry
// (the Windows DrawText values) and drawn in the foreground colour over the background colour.
// A background of pure black is transparent, as in the bitmaps, unless the look asks for an
// opaque background.

#include <cstdint>
#include <string_view>

#include "sim/render/canvas.h"
#include "sim/render/elements.h"
#include "sim/render/text_rasterizer.h"

namespace merrow::sim::render {

inline constexpr std::uint32_t kTextCenter = 0x1;
inline constexpr std::uint32_t kTextRight = 0x2;
inline constexpr std::uint32_t kTextVerticalCenter = 0x4;
inline constexpr std::uint32_t kTextBottom = 0x8;
inline constexpr std::uint32_t kTextSingleLine = 0x20;

struct StringLook {
  FontRequest font;
  std::uint32_t foreground = 0xFFFFFF;  // 0x00BBGGRR
  std::uint32_t background = 0;
  std::uint32_t drawFlags = 0;
  int maxChars = 0;               // 0: no limit
  int pixelSize = 0;              // the font's em size; 0: StringPixelSize of the box
  bool opaqueBackground = false;  // a black background is drawn too
};

// The largest em size in pixels at which a line fits the box's height and, when maxChars is
// given, that many characters fit its width.
int StringPixelSize(TextRasterizer& fonts, const FontRequest& font, int boxWidth, int boxHeight,
                    int maxChars);

// The text ends at its first 0 byte or after maxChars. Without the single-line flag a line end
// ("\n" or "\r\n") starts a new line and the lines stand from the top; the vertical flags apply
// to a single line only, as in Windows. Nothing is drawn outside the box.
void DrawString(Canvas& canvas, TextRasterizer& fonts, Point topLeft, int boxWidth, int boxHeight,
                std::string_view cp1252Text, const StringLook& look);

}  // namespace merrow::sim::render
