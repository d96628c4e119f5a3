/*
 * Runs the icon rules against a fake host that serves two one-pixel bitmaps, red at id 100 and
 * white at 101. The tests follow an element's course: loading its images, updating its value, then
 * laying out, drawing and reporting it. Each test changes the fixture's record in steps, so later
 * expectations depend on the settings made before them.
 */
#include "sim/panel/icon_element.h"

#include <gtest/gtest.h>

#include "sim/panel/fake_element_host.h"
#include "sim/render/test_bitmaps.h"

namespace merrow::sim::panel {
namespace {

constexpr std::uint32_t kToken = 0x81;
constexpr render::Pixel kRed{255, 0, 0, 255};
constexpr render::Pixel kWhite{255, 255, 255, 255};
constexpr render::Pixel kBlue{0, 0, 255, 255};

// Differs from the values the test gives the variable and the record, so a 7 can only have come
// from the callback.
gauge::FLOAT64 MERROW_GAUGE_CALL Seven(gauge::MODULE_VAR*) {
  return 7.0;
}

class IconKindTest : public testing::Test {
 protected:
  IconKindTest() {
    icon.header.kind = gauge::ElementKind::kIcon;
    icon.header.resourceId = 100;
    icon.header.position = {1, 2};
    icon.imageCount = 2;
    host.bitmaps[100] = render::MakeBitmap({"r"}, {{'r', kRed}});
    host.bitmaps[101] = render::MakeBitmap({"w"}, {{'w', kWhite}});
  }

  IconKind kind;
  gauge::IconElement icon;
  FakeElementHost host;
};

TEST_F(IconKindTest, LoadsItsImagesInOrderAndStopsAtTheFirstMissing) {
  EXPECT_EQ(kind.LoadImages(icon.header, host).images.size(), 2u);
  host.requests.clear();
  // Four images are declared but two exist: the request for 102 fails and 103 is not asked for.
  icon.imageCount = 4;
  EXPECT_EQ(kind.LoadImages(icon.header, host).images.size(), 2u);
  EXPECT_EQ(host.requests, (std::vector<std::string>{"icon 100", "icon 101", "icon 102"}));
  // Zero, a negative count and one past the limit of 256 are refused before a bitmap is loaded.
  for (const std::int32_t count : {0, -1, 257}) {
    host.problems.clear();
    icon.imageCount = count;
    EXPECT_TRUE(kind.LoadImages(icon.header, host).images.empty());
    EXPECT_EQ(host.problems, (std::vector<std::string>{"an icon element has " +
                                                       std::to_string(count) + " images"}));
  }
}

TEST_F(IconKindTest, TakesItsValueFromTheCallbackElseTheVariableElseLeavesIt) {
  icon.value = 3;
  kind.Update(icon.header, host);  // neither: the module's own value stays
  EXPECT_EQ(icon.value, 3.0);
  icon.sourceVar.id = kToken;
  host.numbers[kToken] = 1;
  kind.Update(icon.header, host);
  EXPECT_EQ(icon.value, 1.0);
  // The 3 set at the start has survived the first update and is now the previous value.
  EXPECT_EQ(icon.previousValue, 3.0);
  // The variable stays bound with its 1, so this shows that the callback goes first.
  icon.callback = Seven;
  kind.Update(icon.header, host);
  EXPECT_EQ(icon.value, 7.0);
}

TEST_F(IconKindTest, DrawsTheImageItsValueChoosesOrNothing) {
  const ElementImages images = kind.LoadImages(icon.header, host);
  const ElementLayout layout = kind.LayOut(icon.header, images);
  const auto fonts = render::MakeBuiltinTextRasterizer();
  struct Case {
    double value;
    std::optional<render::Pixel> shown;
  };
  // With two images, 1.9 drops its fraction and picks index 1, while 2 and -1 fall outside the
  // range and show nothing.
  for (const Case& c : {Case{0, kRed}, Case{1.9, kWhite}, Case{2, {}}, Case{-1, {}}}) {
    SCOPED_TRACE(c.value);
    icon.value = c.value;
    EXPECT_EQ(kind.CanDraw(icon.header, images), c.shown.has_value());
    render::Canvas canvas(4, 4, kBlue);
    DrawTarget target{canvas, *fonts, {1, 0}};
    if (kind.CanDraw(icon.header, images)) kind.Draw(icon.header, images, layout, target);
    // The target place (1, 0) plus the element position (1, 2) puts the single pixel at (2, 2);
    // blue means it was left untouched.
    EXPECT_EQ(canvas.At(2, 2), c.shown.value_or(kBlue));
  }
  EXPECT_FALSE(kind.CanDraw(icon.header, ElementImages{}));
  icon.value = 1;
  ElementReport report;
  kind.Describe(icon.header, report);
  EXPECT_EQ(StateFields(kind, report), R"({"value": 1})");
}

}  // namespace
}  // namespace merrow::sim::panel
