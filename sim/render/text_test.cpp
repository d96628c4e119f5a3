/*
 * Draws short strings on a grey canvas and judges them by the pixels that changed, since glyph
 * shapes differ between rasterizers. Changed reduces a canvas to an Extent, and the tests compare
 * its edges with the box or with another drawing's edges. The TextTest cases run once with the
 * built-in rasterizer and once with the system one; SystemFontTest looks at the system one alone.
 */
#include "sim/render/text.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/named_case.h"

namespace merrow::sim::render {
namespace {

constexpr Pixel kPanel{40, 40, 40, 255};
const FontRequest kCourier{"Courier New", 400};

// The edges are inclusive. The start values lie outside the canvases used here, so the first
// changed pixel sets all four, and right stays -1 when nothing changed.
struct Extent {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  int exact = 0;          // pixels of exactly the colour
  bool otherHue = false;  // a changed pixel that is no mix of the colour and the panel
  bool any() const { return right >= 0; }
};

// Where pixels differ from the panel, and how many are exactly the colour.
Extent Changed(const Canvas& canvas, Pixel colour) {
  Extent e;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Pixel p = canvas.At(x, y);
      if (p == kPanel) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
      if (p == colour) ++e.exact;
      // A mix of two colours has each channel between theirs: for red on this panel, r from 40 to
      // 255 and g and b from 0 to 40. A value outside means another colour was drawn.
      const auto between = [](std::uint8_t v, std::uint8_t a, std::uint8_t b) {
        return v >= std::min(a, b) && v <= std::max(a, b);
      };
      if (!between(p.r, colour.r, kPanel.r) || !between(p.g, colour.g, kPanel.g) ||
          !between(p.b, colour.b, kPanel.b)) {
        e.otherHue = true;
      }
    }
  }
  return e;
}

using test_support::PrintTo;

struct FontCase {
  const char* name;
  std::unique_ptr<TextRasterizer> (*make)();
};

class TextTest : public testing::TestWithParam<FontCase> {
 protected:
  std::unique_ptr<TextRasterizer> fonts = GetParam().make();
};

TEST_P(TextTest, DrawsInTheForegroundColourInsideTheBoxOnly) {
  Canvas canvas(120, 60, kPanel);
  // 0x25 is centre (0x1), vertical centre (0x4) and single line (0x20). With no pixelSize given,
  // the size leaves room for nine characters though two are drawn.
  StringLook look{kCourier, 0x0000FF, 0, 0x25, 9};  // red, centred on a single line
  DrawString(canvas, *fonts, {10, 5}, 100, 40, "88", look);
  const Extent e = Changed(canvas, FromColorRef(0x0000FF));
  ASSERT_TRUE(e.any());
  EXPECT_GT(e.exact, 0);
  EXPECT_FALSE(e.otherHue);
  EXPECT_GE(e.left, 10);
  EXPECT_LE(e.right, 109);
  EXPECT_GE(e.top, 5);
  EXPECT_LE(e.bottom, 44);
  // Centred both ways, within the rounding of the glyphs' own side bearings.
  EXPECT_NEAR(e.left - 10, 109 - e.right, 4);
  EXPECT_NEAR(e.top - 5, 44 - e.bottom, 12);
}

TEST_P(TextTest, FillsTheBoxWithTheBackgroundUnlessItIsBlackAndMayBeSeenThrough) {
  Canvas canvas(40, 20, kPanel);
  // An empty text must still get its background, up to the far corner.
  DrawString(canvas, *fonts, {0, 0}, 40, 20, "", {kCourier, 0xFFFFFF, 0x5C5C5C, 0x25, 9});
  EXPECT_EQ(canvas.At(0, 0), FromColorRef(0x5C5C5C));
  EXPECT_EQ(canvas.At(39, 19), FromColorRef(0x5C5C5C));
  Canvas clear(40, 20, kPanel);
  DrawString(clear, *fonts, {0, 0}, 40, 20, "1", {kCourier, 0xFFFFFF, 0x000000, 0x25, 9});
  EXPECT_EQ(clear.At(0, 0), kPanel);
  Canvas opaque(40, 20, kPanel);
  StringLook black{kCourier, 0xFFFFFF, 0x000000, 0x25, 9};
  black.opaqueBackground = true;
  DrawString(opaque, *fonts, {0, 0}, 40, 20, "1", black);
  EXPECT_EQ(opaque.At(0, 0), (Pixel{0, 0, 0, 255}));
}

TEST_P(TextTest, LaysOutLeftRightAndOnSeveralLines) {
  const auto extent = [this](std::uint32_t flags, std::string_view text) {
    Canvas canvas(200, 80, kPanel);
    // A fixed em size of 20 and no maxChars keep the glyphs alike in these drawings, so that their
    // edges can be compared.
    DrawString(canvas, *fonts, {0, 0}, 200, 80, text, {kCourier, 0xFFFFFF, 0, flags, 0, 20});
    return Changed(canvas, FromColorRef(0xFFFFFF));
  };
  const Extent left = extent(0x20, "AB");
  const Extent right = extent(0x22, "AB");
  EXPECT_LT(left.left, 5);
  EXPECT_GT(right.right, 194);
  // With the single-line flag the "\n" does not break the line; without it B stands one line
  // height lower, so the extent must grow by more than 10 rows.
  const Extent oneLine = extent(0x20, "A\nB");
  const Extent twoLines = extent(0x00, "A\nB");
  EXPECT_GT(twoLines.bottom - twoLines.top, oneLine.bottom - oneLine.top + 10);
  // The text ends at its first 0 byte and after maxChars.
  EXPECT_EQ(extent(0x20, std::string_view("AB\0CD", 5)).right, left.right);
  Canvas canvas(200, 80, kPanel);
  DrawString(canvas, *fonts, {0, 0}, 200, 80, "ABCD", {kCourier, 0xFFFFFF, 0, 0x20, 2, 20});
  EXPECT_EQ(Changed(canvas, FromColorRef(0xFFFFFF)).right, left.right);
}

TEST_P(TextTest, FitsMaxCharsIntoTheBox) {
  // The fuel readout: nine characters in 194 x 68.
  const int size = StringPixelSize(*fonts, kCourier, 194, 68, 9);
  const LineMetrics metrics = fonts->Metrics(kCourier, size);
  EXPECT_LE(metrics.advance * 9, 194);
  EXPECT_LE(metrics.lineHeight, 68);
  // One size more must break a limit, or the size found was not the largest.
  const LineMetrics larger = fonts->Metrics(kCourier, size + 1);
  EXPECT_TRUE(larger.advance * 9 > 194 || larger.lineHeight > 68);
  EXPECT_GT(size, 10);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextTest,
                         testing::Values(FontCase{"Builtin", MakeBuiltinTextRasterizer},
                                         FontCase{"System", MakeSystemTextRasterizer}),
                         test_support::CaseName());

TEST(SystemFontTest, CourierNewResolvesToAMonospacedFace) {
  const auto fonts = MakeSystemTextRasterizer();
  // In a proportional face four i's would be much narrower than four W's.
  const LineImage narrow = fonts->RenderLine(kCourier, 40, "iiii");
  const LineImage wide = fonts->RenderLine(kCourier, 40, "WWWW");
  EXPECT_EQ(narrow.width, wide.width);
  // Metric-compatible with Courier New: an advance of 0.6 em.
  EXPECT_NEAR(fonts->Metrics(kCourier, 100).advance, 60, 1);
}

}  // namespace
}  // namespace merrow::sim::render
