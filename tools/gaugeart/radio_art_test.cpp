/*
 * Draws the radio pictures, reduces them with Quantize and checks the resulting pixels against the
 * sizes, boxes and colours the header gives. Face pixels are judged by the box they fall in, while
 * strips are cut into frames of kDrumFrameHeight rows that Ink makes comparable. The tests share
 * only constants and two small helpers, so they can run in any order.
 */
#include "tools/gaugeart/radio_art.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/gaugeart/palette_bitmap.h"

namespace merrow::tools {
namespace {

constexpr Rgb kFaceGrey{16, 16, 16};
constexpr Rgb kDigitGrey{227, 227, 227};

// The right and bottom edges are excluded, so a box 6 wide at x 119 covers 119 to 124. The ADF
// legend's last row is 33 and its decimal point starts at 34, so they share no pixel.
bool Within(const PixelBox& box, int x, int y) {
  return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

TEST(RadioArt, FacesAreDarkGreyWithTheDecimalPointAndTheLegendWhereTheDrumsLeaveAGap) {
  const struct {
    PixelPoint size;
    PixelBox point;
    RadioLegend legend;
  } faces[] = {{kAdfFaceSize, kAdfDecimalPoint, kAdfLegend},
               {kComFaceSize, kComDecimalPoint, kComLegend}};
  for (const auto& f : faces) {
    SCOPED_TRACE(f.legend.letters);
    const PaletteBitmap face = Quantize(DrawRadioFace(f.size, f.point, f.legend));
    ASSERT_EQ(face.width, f.size.x);
    ASSERT_EQ(face.height, f.size.y);
    // Rows of the legend's box with ink, to count its letters by the bare rows between them.
    std::vector<bool> inkedRows(static_cast<std::size_t>(face.height), false);
    for (int y = 0; y < face.height; ++y) {
      for (int x = 0; x < face.width; ++x) {
        const Rgb colour = face.At(x, y);
        if (Within(f.point, x, y)) {
          ASSERT_EQ(colour, (Rgb{255, 255, 255})) << x << "," << y;
        } else if (Within(f.legend.box, x, y)) {
          ASSERT_EQ(colour.r, colour.g) << "grey ink at " << x << "," << y;
          ASSERT_LT(colour.r, kDigitGrey.r) << "dimmer than the digits at " << x << "," << y;
          if (colour != kFaceGrey) inkedRows[static_cast<std::size_t>(y)] = true;
        } else {
          ASSERT_EQ(colour, kFaceGrey) << x << "," << y;
        }
      }
    }
    int letters = 0;
    for (int y = 0; y < face.height; ++y) {
      // A letter is counted at an inked row whose upper neighbour is bare: bare, ink, ink, bare,
      // ink gives 2. Touching letters would count as one.
      if (inkedRows[static_cast<std::size_t>(y)] &&
          (y == 0 || !inkedRows[static_cast<std::size_t>(y - 1)])) {
        ++letters;
      }
    }
    EXPECT_EQ(letters, static_cast<int>(f.legend.letters.size())) << "letters one above another";
    EXPECT_FALSE(inkedRows[static_cast<std::size_t>(f.legend.box.y)]) << "a bare row above";
    EXPECT_FALSE(inkedRows[static_cast<std::size_t>(f.legend.box.y + f.legend.box.height - 1)])
        << "a bare row below";
  }
  // The loop above takes its boxes from the same constants as the drawing and would follow a
  // changed one, so literals pin the positions here.
  EXPECT_EQ(kAdfDecimalPoint.x, 119);
  EXPECT_EQ(kAdfDecimalPoint.y, 34);
  EXPECT_EQ(kComDecimalPoint.x, 90);
  EXPECT_EQ(kComDecimalPoint.y, 31);
}

// The ink pixels of one frame, as a picture of its own.
std::vector<bool> Ink(const PaletteBitmap& strip, int frame) {
  std::vector<bool> ink;
  for (int y = 0; y < kDrumFrameHeight; ++y) {
    for (int x = 0; x < kDrumFrameWidth; ++x) {
      // Frame 2 starts at row 74. The threshold is about halfway between the background's 16 and
      // the digits' 227, so blended edge pixels fall to the nearer side.
      ink.push_back(strip.At(x, frame * kDrumFrameHeight + y).r > 120);
    }
  }
  return ink;
}

TEST(RadioArt, StripsHoldOneLightDigitPerFrameOnDarkGrey) {
  const struct {
    std::string_view digits;
    // Eleven frames of 37 rows make 407, and five make 185.
    int height;
  } strips[] = {{kDigitStripDigits, 407}, {kHundredthsStripDigits, 185}};
  for (const auto& s : strips) {
    const PaletteBitmap strip = Quantize(DrawDigitStrip(s.digits));
    ASSERT_EQ(strip.width, 25);
    ASSERT_EQ(strip.height, s.height);
    const int frames = static_cast<int>(s.digits.size());
    for (int frame = 0; frame < frames; ++frame) {
      const int top = frame * kDrumFrameHeight;
      // The edges of every frame are bare, so neighbouring digits never touch.
      for (int x = 0; x < 25; ++x) {
        EXPECT_EQ(strip.At(x, top), kFaceGrey) << s.digits << " frame " << frame;
        EXPECT_EQ(strip.At(x, top + kDrumFrameHeight - 1), kFaceGrey) << s.digits;
      }
      bool lit = false;
      for (int y = top; y < top + kDrumFrameHeight; ++y) {
        for (int x = 0; x < 25; ++x) lit = lit || strip.At(x, y) == kDigitGrey;
      }
      EXPECT_TRUE(lit) << s.digits << " frame " << frame << " has no full-ink pixel";
      for (int other = 0; other < frame; ++other) {
        const bool same =
            s.digits[static_cast<std::size_t>(other)] == s.digits[static_cast<std::size_t>(frame)];
        // Both strips begin and end with 0, so frames 0 and 10 of the long one, and 0 and 4 of the
        // short one, must have identical ink. Frames of different digits must differ somewhere.
        EXPECT_EQ(Ink(strip, other) == Ink(strip, frame), same)
            << s.digits << " frames " << other << " and " << frame;
      }
    }
  }
}

TEST(RadioArt, TheWindowIsOneOpaqueNearBlackFrame) {
  const PaletteBitmap window = Quantize(DrawDrumWindow());
  ASSERT_EQ(window.width, 25);
  ASSERT_EQ(window.height, 37);
  for (const std::uint8_t index : window.indices) {
    // Palette index 0 marks a transparent pixel, so the colour alone would not prove the window
    // opaque.
    ASSERT_NE(index, 0);
    ASSERT_EQ(window.palette[index], (Rgb{1, 1, 1}));
  }
}

}  // namespace
}  // namespace merrow::tools
