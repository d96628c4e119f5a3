/*
 * Takes one slider through loading, installing, updating, layout, drawing and reporting. Both axes
 * read the same variable, but Y passes through a negating callback, so swapped axes or a skipped
 * callback would change the expected numbers.
 */
#include "sim/panel/slider_element.h"

#include <gtest/gtest.h>

#include "sim/panel/fake_element_host.h"
#include "sim/render/test_bitmaps.h"

namespace merrow::sim::panel {
namespace {

constexpr render::Pixel kRed{255, 0, 0, 255};
constexpr render::Pixel kBlue{0, 0, 255, 255};

// Reads the value from the variable itself, so the host must have looked it up before the call.
gauge::FLOAT64 MERROW_GAUGE_CALL Negated(gauge::MODULE_VAR* var) {
  return -var->value.number;
}

TEST(SliderKindTest, MovesItsImageByValueTimesScaleOnEachAxis) {
  SliderKind kind;
  FakeElementHost host;
  gauge::SliderElement slider;
  slider.header.kind = gauge::ElementKind::kSlider;
  slider.header.resourceId = 300;
  slider.header.position = {1, 8};
  slider.sourceVarX.id = 0x80;
  slider.sourceVarY.id = 0x80;
  slider.callbackY = Negated;
  slider.scaleX = 0.5;
  slider.scaleY = 1.5;
  host.bitmaps[300] = render::MakeBitmap({"r"}, {{'r', kRed}});
  host.numbers[0x80] = 4;

  ElementState state;
  state.images = kind.LoadImages(slider.header, host);
  kind.Install(slider.header, &state, &host);
  kind.Update(slider.header, state, host);
  EXPECT_EQ(state.values[0], 4.0);
  EXPECT_EQ(state.values[1], -4.0);
  // A second value shows that Update looks the variable up afresh.
  host.numbers[0x80] = 2;
  kind.Update(slider.header, state, host);

  state.layout = kind.LayOut(slider.header, state);
  // Y is 8 - 2 * 1.5 = 5.
  EXPECT_EQ(state.layout.topLeft, (render::Point{2, 5}));
  render::Canvas canvas(8, 8, kBlue);
  const auto fonts = render::MakeBuiltinTextRasterizer();
  DrawTarget target{canvas, *fonts, {3, 0}};
  kind.Draw(slider.header, state, target);
  // The target's place 3, 0 plus the corner 2, 5 is 5, 5.
  EXPECT_EQ(canvas.At(5, 5), kRed);

  ElementReport report;
  kind.Describe(slider.header, state, report);
  EXPECT_EQ(StateFields(kind, report), R"({"value": [2, -2]})");
}

}  // namespace
}  // namespace merrow::sim::panel
