/*
 * Checks the needle at two levels: NeedleAngle alone through a table of cases, and NeedleKind
 * through its update, layout, drawing and report. The kind tests share a fixture whose record is
 * changed directly and whose fake host supplies the variable's number. Several tests run
 * successive updates on one record, so the order of their steps matters.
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

gauge::FLOAT64 MERROW_GAUGE_CALL Halved(gauge::MODULE_VAR* var) {
  return var->value.number / 2;
}

// The value 10 appears twice, which makes the angle jump from 0 to 5 there.
const gauge::NeedleAngleEntry kTable[] = {{0, -90}, {10, 0}, {10, 5}, {30, 45}};

struct AngleCase {
  const char* name;
  const gauge::NeedleAngleEntry* table;
  std::int32_t count;
  double value;
  double angle;
};

class NeedleAngleTest : public testing::TestWithParam<AngleCase> {};

TEST_P(NeedleAngleTest, FollowsTheTable) {
  gauge::NeedleElement needle;
  needle.angleTable = GetParam().table;
  needle.angleTableCount = GetParam().count;
  EXPECT_DOUBLE_EQ(NeedleAngle(needle, GetParam().value), GetParam().angle);
}

// The two sides of the step differ: at 10 the first of the equal entries answers 0, while 20 lies
// halfway from {10, 5} to {30, 45} and gives 25.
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
    needle.pivot = {0, 2};
  }
  // Sets the number under the token before Update, which looks it up through the host.
  void UpdateWith(double number) {
    host.numbers[kToken] = number;
    kind.Update(needle.header, host);
  }

  NeedleKind kind;
  gauge::NeedleElement needle;
  FakeElementHost host;
};

TEST_F(NeedleKindTest, HoldsTheValueInItsLimitsAndTurnsAtMostItsRate) {
  needle.minValue = -50;
  needle.maxValue = 50;
  UpdateWith(70);
  EXPECT_EQ(needle.value, 50.0);
  EXPECT_EQ(needle.angleDegrees, 50.0);
  needle.maxDegreesPerUpdate = 15;
  // The value goes to -40 at once, but the angle moves only 15 degrees from 50, to 35.
  UpdateWith(-40);
  EXPECT_EQ(needle.value, -40.0);
  EXPECT_EQ(needle.previousValue, 50.0);
  EXPECT_EQ(needle.angleDegrees, 35.0);
  EXPECT_EQ(needle.previousAngleDegrees, 50.0);
  needle.minValue = needle.maxValue = 0;  // no limits
  needle.maxDegreesPerUpdate = 0;
  // With limits and rate off, 720 stays two full turns and is not reduced to 0.
  UpdateWith(720);
  EXPECT_EQ(needle.angleDegrees, 720.0);
}

TEST_F(NeedleKindTest, ACallbackGetsTheLookedUpVariable) {
  // The record keeps the variable's own 30, while the needle's value is the callback's 15.
  needle.callback = Halved;
  UpdateWith(30);
  EXPECT_EQ(needle.sourceVar.value.number, 30.0);
  EXPECT_EQ(needle.value, 15.0);
}

TEST_F(NeedleKindTest, LaysOutItsUnturnedImageByThePivotAndDrawsItTurned) {
  ElementImages images;
  // A bar one pixel wide and three high, with the pivot (0, 2) at its lower end.
  images.images.push_back(render::MakeBitmap({"r", "r", "r"}, {{'r', kRed}}));
  const ElementLayout layout = kind.LayOut(needle.header, images);
  EXPECT_EQ(layout.topLeft, (render::Point{5, 4}));
  kind.Publish(needle.header, layout);
  EXPECT_EQ(needle.header.drawnPosition.y, 4);

  needle.angleDegrees = 90;  // pointing right from the pivot at (5, 6) plus the place
  render::Canvas canvas(12, 12, kBlue);
  const auto fonts = render::MakeBuiltinTextRasterizer();
  DrawTarget target{canvas, *fonts, {1, 1}};
  kind.Draw(needle.header, images, layout, target);
  // The place (1, 1) moves the pivot to (6, 7), and the turned bar covers x 6 to 8 in that row.
  // The pixel (6, 5), where the unturned bar would end, keeps the background.
  EXPECT_EQ(canvas.At(6, 7), kRed);
  EXPECT_EQ(canvas.At(8, 7), kRed);
  EXPECT_EQ(canvas.At(6, 5), kBlue);
}

TEST_F(NeedleKindTest, ReportsItsValueAndAngle) {
  needle.value = 12.5;
  needle.angleDegrees = -30;
  ElementReport report;
  kind.Describe(needle.header, report);
  EXPECT_EQ(StateFields(kind, report), R"({"value": 12.5, "angle": -30})");
}

}  // namespace
}  // namespace merrow::sim::panel
