/*
 * Checks the table lookup by itself with parameterized cases, then the needle as a whole against a
 * fake host. NeedleKindTest installs the needle in its constructor, so a test needs only
 * UpdateWith to set the token's number and run one update. The state carries the angle from one
 * update to the next, which the rate test relies on. The drawing and report tests fill the state
 * by hand, so they do not depend on Update.
 */
#include "sim/panel/needle_element.h"

#include <gtest/gtest.h>

#include "sim/panel/fake_element_host.h"
#include "sim/render/test_bitmaps.h"
#include "tests/support/named_case.h"

namespace merrow::sim::panel {
namespace {

using test_support::PrintTo;

constexpr std::uint32_t kToken = 0x6b;
constexpr render::Pixel kRed{255, 0, 0, 255};
constexpr render::Pixel kBlue{0, 0, 255, 255};

// Reads the number through the variable, so its result is right only if the lookup came first.
gauge::FLOAT64 MERROW_GAUGE_CALL Halved(gauge::MODULE_VAR* var) {
  return var->value.number / 2;
}

// The factor differs from Halved's, so the result shows which slot was called.
gauge::FLOAT64 MERROW_GAUGE_CALL Tripled(gauge::FLOAT64 value) {
  return value * 3;
}

// The two entries at 10 make a step, where the angle jumps from 0 to 5.
gauge::NonlinearityEntry kTable[] = {
    {{0, 0}, 0, -90}, {{0, 0}, 10, 0}, {{0, 0}, 10, 5}, {{0, 0}, 30, 45}};

struct AngleCase {
  const char* name;
  gauge::NonlinearityEntry* table;
  std::uint32_t count;
  double value;
  double angle;
};

class NeedleAngleTest : public testing::TestWithParam<AngleCase> {};

TEST_P(NeedleAngleTest, FollowsTheTable) {
  gauge::NeedleElement needle;
  needle.table = GetParam().table;
  needle.tableCount = GetParam().count;
  EXPECT_DOUBLE_EQ(NeedleAngle(needle, GetParam().value), GetParam().angle);
}

// Worked from kTable: 5 lies halfway from 0 to 10 and gives -90 + 0.5 * 90 = -45; 20 lies halfway
// from 10 to 30 and gives 5 + 0.5 * 40 = 25. The values -5 and 99 lie outside the table and take
// its end angles.
INSTANTIATE_TEST_SUITE_P(
    Cases, NeedleAngleTest,
    testing::Values(AngleCase{"no table is the value itself", nullptr, 0, 33.5, 33.5},
                    AngleCase{"a count of 0 is no table", kTable, 0, 33.5, 33.5},
                    AngleCase{"below the first entry holds it", kTable, 4, -5, -90},
                    AngleCase{"between entries interpolates", kTable, 4, 5, -45},
                    AngleCase{"at a step the first entry holds", kTable, 4, 10, 0},
                    AngleCase{"after a step interpolates from it", kTable, 4, 20, 25},
                    AngleCase{"beyond the last entry holds it", kTable, 4, 99, 45}),
    test_support::CaseName());

class NeedleKindTest : public testing::Test {
 protected:
  NeedleKindTest() {
    needle.header.kind = gauge::ElementKind::kNeedle;
    needle.header.position = {5, 6};
    needle.sourceVar.id = kToken;
    needle.header.ofs = {0, 2};
    kind.Install(needle.header, &state, &host);
  }
  void UpdateWith(double number) {
    host.numbers[kToken] = number;
    kind.Update(needle.header, state, host);
  }

  NeedleKind kind;
  gauge::NeedleElement needle;
  FakeElementHost host;
  ElementState state;
};

TEST_F(NeedleKindTest, TurnsAtMostItsRatePerUpdate) {
  UpdateWith(50);
  EXPECT_EQ(state.angleDegrees, 50.0);
  needle.maxDegreesPerTick = 15;
  // The goal is 90 degrees away from 50, and the limit of 15 lets the needle reach only 35; the
  // reported value is not limited.
  UpdateWith(-40);
  EXPECT_EQ(state.values[0], -40.0);
  EXPECT_EQ(state.angleDegrees, 35.0);
  // A rate of 0 lifts the limit, and 720 stays as it is instead of being reduced to one turn.
  needle.maxDegreesPerTick = 0;
  UpdateWith(720);
  EXPECT_EQ(state.angleDegrees, 720.0);
}

// The variable slot gets the looked-up variable, the value slot its value.
TEST_F(NeedleKindTest, EachCallbackSlotIsCalledInItsOwnForm) {
  needle.varCallback = Halved;
  UpdateWith(30);
  EXPECT_EQ(needle.sourceVar.value.number, 30.0);
  EXPECT_EQ(state.values[0], 15.0);
  needle.varCallback = nullptr;
  needle.valueCallback = Tripled;
  UpdateWith(30);
  EXPECT_EQ(state.values[0], 90.0);
  // valueCallback is still set, so the needle now has both and is refused.
  needle.varCallback = Halved;
  EXPECT_TRUE(kind.LoadImages(needle.header, host).images.empty());
  EXPECT_EQ(host.problems,
            (std::vector<std::string>{"a needle element sets both its variable and its value "
                                      "callback"}));
}

TEST_F(NeedleKindTest, LaysOutItsUnturnedImageByThePivotAndDrawsItTurned) {
  state.images.images.push_back(render::MakeBitmap({"r", "r", "r"}, {{'r', kRed}}));
  state.layout = kind.LayOut(needle.header, state);
  // Position {5, 6} less the pivot {0, 2}.
  EXPECT_EQ(state.layout.topLeft, (render::Point{5, 4}));
  state.angleDegrees = 90;  // pointing right from the pivot at (5, 6) plus the place
  kind.Publish(needle.header, state);
  EXPECT_EQ(needle.header.previousPosition.y, 4);
  EXPECT_EQ(needle.host.angleDegrees, 90.0);

  render::Canvas canvas(12, 12, kBlue);
  const auto fonts = render::MakeBuiltinTextRasterizer();
  DrawTarget target{canvas, *fonts, {1, 1}};
  kind.Draw(needle.header, state, target);
  // The pivot lands at (5, 6) plus {1, 1}, which is (6, 7). Turned by 90 degrees, the three-pixel
  // image reaches right to x = 8, and (6, 5), where its unturned top would lie, stays blue.
  EXPECT_EQ(canvas.At(6, 7), kRed);
  EXPECT_EQ(canvas.At(8, 7), kRed);
  EXPECT_EQ(canvas.At(6, 5), kBlue);
}

TEST_F(NeedleKindTest, ReportsItsValueAndAngle) {
  state.values[0] = 12.5;
  state.angleDegrees = -30;
  ElementReport report;
  kind.Describe(needle.header, state, report);
  EXPECT_EQ(StateFields(kind, report), R"({"value": 12.5, "angle": -30})");
}

}  // namespace
}  // namespace merrow::sim::panel
