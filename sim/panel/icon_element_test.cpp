/*
 * Tests the icon's loading, choice of value and drawing against a fake host whose bitmaps,
 * variable numbers, requests and problems are set or read directly. The fixture builds a two-frame
 * icon, red at id 100 and white at 103. Each test calls the kind's methods itself, in the order it
 * needs, and stores their results in the state where later calls read them.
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

// Ignores its variable, so a 7 can only have come from the callback.
gauge::FLOAT64 MERROW_GAUGE_CALL Seven(gauge::MODULE_VAR*) {
  return 7.0;
}

class IconKindTest : public testing::Test {
 protected:
  IconKindTest() {
    icon.header.kind = gauge::ElementKind::kIcon;
    icon.header.resourceId = 100;
    icon.header.position = {1, 2};
    icon.iconCount = 2;
    host.bitmaps[100] = render::MakeBitmap({"r"}, {{'r', kRed}});
    host.bitmaps[103] = render::MakeBitmap({"w"}, {{'w', kWhite}});
  }

  IconKind kind;
  gauge::IconElement icon;
  FakeElementHost host;
  ElementState state;
};

TEST_F(IconKindTest, LoadsItsFramesThreeIdsApartAndStopsAtTheFirstMissing) {
  EXPECT_EQ(kind.LoadImages(icon.header, host).images.size(), 2u);
  host.requests.clear();
  // Four frames are claimed where two exist: the request for 106 fails and 109 is not asked for.
  icon.iconCount = 4;
  EXPECT_EQ(kind.LoadImages(icon.header, host).images.size(), 2u);
  EXPECT_EQ(host.requests, (std::vector<std::string>{"icon 100", "icon 103", "icon 106"}));
  // 0 and -1 lie below the least count of 1, and 257 is one above the limit.
  for (const std::int32_t count : {0, -1, 257}) {
    host.problems.clear();
    icon.iconCount = count;
    EXPECT_TRUE(kind.LoadImages(icon.header, host).images.empty());
    EXPECT_EQ(host.problems, (std::vector<std::string>{"an icon element has " +
                                                       std::to_string(count) + " images"}));
  }
}

TEST_F(IconKindTest, TakesItsValueFromTheCallbackElseItsVariable) {
  ElementReport report;
  // Describe goes through ValueOf, so this reads the same value the icon would be drawn by.
  const auto shown = [&] {
    kind.Describe(icon.header, state, report);
    return report.values.at(0);
  };
  icon.sourceVar.value.number = 3;  // no token: the module's own value stays
  kind.Update(icon.header, state, host);
  EXPECT_EQ(shown(), 3.0);
  icon.sourceVar.id = kToken;
  kind.Install(icon.header, &state, &host);
  // With a token set, the next lookup replaces the module's 3 with this 1.
  host.numbers[kToken] = 1;
  kind.Update(icon.header, state, host);
  EXPECT_EQ(shown(), 1.0);
  icon.callback = Seven;
  kind.Update(icon.header, state, host);
  EXPECT_EQ(shown(), 7.0);
}

TEST_F(IconKindTest, DrawsTheImageItsValueChoosesOrNothing) {
  state.images = kind.LoadImages(icon.header, host);
  state.layout = kind.LayOut(icon.header, state);
  const auto fonts = render::MakeBuiltinTextRasterizer();
  struct Case {
    double value;
    std::optional<render::Pixel> shown;
  };
  // With two frames, 1.9 loses its fraction and picks frame 1, while 2 and -1 pick none and leave
  // the canvas blue.
  for (const Case& c : {Case{0, kRed}, Case{1.9, kWhite}, Case{2, {}}, Case{-1, {}}}) {
    SCOPED_TRACE(c.value);
    icon.sourceVar.value.number = c.value;
    EXPECT_EQ(kind.CanDraw(icon.header, state), c.shown.has_value());
    render::Canvas canvas(4, 4, kBlue);
    DrawTarget target{canvas, *fonts, {1, 0}};
    if (kind.CanDraw(icon.header, state)) kind.Draw(icon.header, state, target);
    // Position {1, 2} plus the place {1, 0} puts the one-pixel frame at (2, 2).
    EXPECT_EQ(canvas.At(2, 2), c.shown.value_or(kBlue));
  }
  EXPECT_FALSE(kind.CanDraw(icon.header, ElementState{}));
  icon.sourceVar.value.number = 1;
  ElementReport report;
  kind.Describe(icon.header, state, report);
  EXPECT_EQ(StateFields(kind, report), R"({"value": 1})");
}

}  // namespace
}  // namespace merrow::sim::panel
