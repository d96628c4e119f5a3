#include "tools/gaugeart/tankwise_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/render/text_rasterizer.h"
#include "tests/support/named_case.h"
#include "tools/gaugeart/palette_bitmap.h"
#include "tools/gaugeart/tankwise_preview.h"

namespace merrow::tools {
namespace {

using test_support::PrintTo;

int MaxChannel(const Rgb& c) {
  return std::max({c.r, c.g, c.b});
}

// The face is drawn and quantized once, on first use, and then shared by the tests of this program
// run. It is const, so no test can disturb another through it.
const PaletteBitmap& Face() {
  static const PaletteBitmap face = Quantize(DrawTankwiseFace());
  return face;
}

TEST(TankwiseFace, IsWhollyOpaqueAtTheBackgroundsSize) {
  const PaletteBitmap& face = Face();
  ASSERT_EQ(face.width, kTankwiseFaceSize);
  ASSERT_EQ(face.height, kTankwiseFaceSize);
  for (std::size_t i = 0; i < face.indices.size(); ++i) {
    // Pixels are stored row by row, so index 605 is x 1, y 2 on the 302-pixel-wide face.
    ASSERT_NE(face.indices[i], 0) << "transparent pixel " << i % 302 << "," << i / 302;
  }
}

TEST(TankwiseFace, TheReadoutWindowIsDarkAndFramedExactly) {
  const PaletteBitmap& face = Face();
  const PixelBox box = kTankwiseReadoutBox;
  for (int y = box.y; y < box.y + box.height; ++y) {
    for (int x = box.x; x < box.x + box.width; ++x) {
      // The limit of 24 is about 0.09 of full brightness. WindowColour's glass reaches at most
      // 0.038 + 0.026 = 0.064, while its lip is never below 0.42 - 0.16 = 0.26 in blue, so 24 here
      // and 60 below separate the two.
      ASSERT_LE(MaxChannel(face.At(x, y)), 24) << "inside the window at " << x << "," << y;
    }
  }
  // The bezel's first ring of pixels, right outside the string element's box.
  for (int x = box.x - 1; x <= box.x + box.width; ++x) {
    // The loop runs one pixel past the box at both ends, so the corners of the lip are covered
    // here and the side loop need not repeat them.
    EXPECT_GE(MaxChannel(face.At(x, box.y - 1)), 60) << "above the window at " << x;
    EXPECT_GE(MaxChannel(face.At(x, box.y + box.height)), 60) << "below the window at " << x;
  }
  for (int y = box.y; y < box.y + box.height; ++y) {
    EXPECT_GE(MaxChannel(face.At(box.x - 1, y)), 60) << "left of the window at " << y;
    EXPECT_GE(MaxChannel(face.At(box.x + box.width, y)), 60) << "right of the window at " << y;
  }
}

// One lamp place, given by its top-left corner as in the gauge's constants, with the name that
// identifies the case.
struct LampPlaceCase {
  const char* name;
  PixelPoint lamp;
};

class TankwiseLampPlace : public testing::TestWithParam<LampPlaceCase> {};

// The lamps are round and fill their 16 x 16 square; the face holds a dark socket ring around
// each place, so a lit lamp sits in it and a dark one leaves the socket's own unlit glass.
TEST_P(TankwiseLampPlace, HasASocketRingAroundTheLamp) {
  const LampPlaceCase& c = GetParam();
  const PaletteBitmap& face = Face();
  const double centreX = c.lamp.x + kTankwiseLampSize / 2.0;
  const double centreY = c.lamp.y + kTankwiseLampSize / 2.0;
  for (int y = c.lamp.y - 4; y < c.lamp.y + kTankwiseLampSize + 4; ++y) {
    for (int x = c.lamp.x - 4; x < c.lamp.x + kTankwiseLampSize + 4; ++x) {
      // Distances are taken from pixel centres, hence the 0.5; the lamp's own centre lies on the
      // corner between four pixels.
      const double r = std::hypot(x + 0.5 - centreX, y + 0.5 - centreY);
      // The band lies between the lamp's edge at radius 8 and the metal rim, which begins at
      // kSocketRadius, 9.5. Widening it would bring in lamp glass or bright rim and break the
      // darkness limit.
      if (r >= 8.3 && r <= 9.0) {
        EXPECT_LE(MaxChannel(face.At(x, y)), 40) << "socket ring at " << x << "," << y;
      }
    }
  }
}

// The places are listed by hand, so a lamp added to kTankwisePageLamps is tested only once it has
// an entry here.
INSTANTIATE_TEST_SUITE_P(Lamps, TankwiseLampPlace,
                         testing::Values(LampPlaceCase{"LowFuelLamp", kTankwiseLowFuelLamp},
                                         LampPlaceCase{"TransferLamp", kTankwiseTransferLamp},
                                         LampPlaceCase{"PageLamp1", kTankwisePageLamps[0]},
                                         LampPlaceCase{"PageLamp2", kTankwisePageLamps[1]},
                                         LampPlaceCase{"PageLamp3", kTankwisePageLamps[2]},
                                         LampPlaceCase{"PageLamp4", kTankwisePageLamps[3]},
                                         LampPlaceCase{"PageLamp5", kTankwisePageLamps[4]}),
                         test_support::CaseName());

// The lamps' elements draw black opaque: a lamp is opaque all over, lit glass inside its
// ring and, outside it, the face as it lies under every place the lamp is drawn at.
TEST(TankwiseLamps, AreLitRoundGlassOverTheFaceAroundThem) {
  const RgbPicture face = DrawTankwiseFace();
  const RgbPicture green = DrawTankwiseGreenLamp();
  const RgbPicture red = DrawTankwiseRedLamp();
  struct Placed {
    const RgbPicture* lamp;
    PixelPoint place;
  };
  std::vector<Placed> placed = {{&red, kTankwiseLowFuelLamp}, {&red, kTankwiseTransferLamp}};
  for (const PixelPoint& place : kTankwisePageLamps) placed.push_back({&green, place});
  for (const Placed& p : placed) {
    ASSERT_EQ(p.lamp->Width(), kTankwiseLampSize);
    ASSERT_EQ(p.lamp->Height(), kTankwiseLampSize);
    for (int y = 0; y < kTankwiseLampSize; ++y) {
      for (int x = 0; x < kTankwiseLampSize; ++x) {
        ASSERT_TRUE(p.lamp->Opaque(x, y)) << x << "," << y;
        if (std::hypot(x + 0.5 - 8.0, y + 0.5 - 8.0) <= 8.0) continue;
        const Rgb shown = p.lamp->At(x, y);
        const Rgb under = face.At(p.place.x + x, p.place.y + y);
        EXPECT_LE(
            std::abs(shown.r - under.r) + std::abs(shown.g - under.g) + std::abs(shown.b - under.b),
            12)
            << "lamp at " << p.place.x << "," << p.place.y << ", pixel " << x << "," << y;
      }
    }
  }
  const Rgb greenGlass = green.At(8, 8);
  EXPECT_GE(greenGlass.g, 200);
  EXPECT_GE(greenGlass.g - std::max(greenGlass.r, greenGlass.b), 60);
  const Rgb redGlass = red.At(8, 8);
  EXPECT_GE(redGlass.r, 200);
  EXPECT_GE(redGlass.r - std::max(redGlass.g, redGlass.b), 100);
}

// The preview draws the readout as the host draws the string element: only inside the window,
// and bright against its glass.
TEST(TankwisePreview, ShowsTheReadoutInTheWindowAndTheLitLamps) {
  const auto fonts = sim::render::MakeBuiltinTextRasterizer();
  // The baseline has no lamp lit, as -1 names no page lamp. The second composition lights the
  // low-fuel lamp and page lamp 2, the third from the left, which matches the index used for page
  // below.
  const sim::render::Canvas dark = ComposeTankwise({"", 0xFFFFFF, false, false, -1}, *fonts);
  const sim::render::Canvas shown =
      ComposeTankwise({"88888 GPH", 0x00FFFF, true, false, 2}, *fonts);
  ASSERT_EQ(shown.width(), kTankwiseFaceSize);
  ASSERT_EQ(shown.height(), kTankwiseFaceSize);
  const auto within = [](int x, int y, int left, int top, int width, int height) {
    return x >= left && y >= top && x < left + width && y < top + height;
  };
  const PixelBox box = kTankwiseReadoutBox;
  const PixelPoint lowFuel = kTankwiseLowFuelLamp;
  const PixelPoint page = kTankwisePageLamps[2];
  int yellowPixels = 0;
  for (int y = 0; y < kTankwiseFaceSize; ++y) {
    for (int x = 0; x < kTankwiseFaceSize; ++x) {
      // An unchanged pixel belongs to the face in both pictures, so only differences need a place
      // that allows them.
      if (shown.At(x, y) == dark.At(x, y)) continue;
      const bool allowed = within(x, y, box.x, box.y, box.width, box.height) ||
                           within(x, y, lowFuel.x, lowFuel.y, 16, 16) ||
                           within(x, y, page.x, page.y, 16, 16);
      ASSERT_TRUE(allowed) << "changed outside the readout and the lit lamps at " << x << "," << y;
      // The colour 0x00FFFF comes out as yellow because red is its lowest byte. Only full-colour
      // pixels count, so blended glyph edges do not help to reach 200.
      if (shown.At(x, y) == sim::render::Pixel{255, 255, 0, 255}) ++yellowPixels;
    }
  }
  EXPECT_GT(yellowPixels, 200) << "the text is drawn in its colour";
  const sim::render::Pixel redLamp = shown.At(lowFuel.x + 8, lowFuel.y + 8);
  EXPECT_GE(redLamp.r, 200);
  EXPECT_GE(redLamp.r - std::max(redLamp.g, redLamp.b), 100);
  const sim::render::Pixel greenLamp = shown.At(page.x + 8, page.y + 8);
  EXPECT_GE(greenLamp.g, 200);
  EXPECT_GE(greenLamp.g - std::max(greenLamp.r, greenLamp.b), 60);
}

}  // namespace
}  // namespace merrow::tools
