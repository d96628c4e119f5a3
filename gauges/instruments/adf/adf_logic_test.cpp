/*
 * Checks the drum motion on plain numbers, by feeding in BCD words or single targets and comparing
 * the values a drum passes through. A local helper first puts a drum at rest, so each expected
 * list begins with the first move. Moving values are compared within 1e-9 because repeated steps
 * of 0.33 gather rounding, while resting values can be compared exactly, since the last step
 * assigns the target instead of adding to it.
 */
#include "gauges/instruments/adf/adf_logic.h"

#include <gtest/gtest.h>

#include <vector>

namespace merrow::adf {
namespace {

// The display values of one drum resting on from, over updates after its target became to.
std::vector<double> Roll(double from, double to, int updates) {
  double shown = drums::kNotYetShown;
  // A drum not yet shown takes its first target at once, so this call sets it on from without
  // rolling.
  StepAdfDrum(shown, from);
  std::vector<double> shownValues;
  for (int i = 0; i < updates; ++i) shownValues.push_back(StepAdfDrum(shown, to));
  return shownValues;
}

void ExpectRoll(const std::vector<double>& got, const std::vector<double>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i], expected[i], 1e-9) << "update " << i + 1;
  }
}

TEST(AdfLogic, TargetsComeFromBothWords) {
  EXPECT_EQ(AdfTargets(0x345, 0x107), (DrumValues{1, 3, 4, 5, 7}));
  EXPECT_EQ(AdfTargets(0xF789, 0x0F0), (DrumValues{0, 7, 8, 9, 0})) << "digits masked";
  EXPECT_EQ(AdfTargets(0, 0x1205), (DrumValues{0x12, 0, 0, 0, 5})) << "thousands not masked";
}

TEST(AdfLogic, TheFirstUpdateShowsTheFrequencyAtOnce) {
  AdfDrums drums;
  UpdateAdfDrums(drums, 0x789, 0x106);
  EXPECT_EQ(drums.display, (DrumValues{1, 7, 8, 9, 6}));
  EXPECT_EQ(drums.shown, drums.display);
  UpdateAdfDrums(drums, 0x789, 0x106);
  EXPECT_EQ(drums.display, (DrumValues{1, 7, 8, 9, 6})) << "at rest";
}

TEST(AdfLogic, ZeroToOneTakesFourUpdates) {
  const std::vector<double> rolled = Roll(0, 1, 5);
  ExpectRoll(rolled, {0.33, 0.66, 0.99, 1, 1});
  EXPECT_EQ(rolled[3], 1.0) << "set exactly once within 0.1";
}

TEST(AdfLogic, NineToZeroRollsForwardOntoTheLowerZero) {
  // 9 - 0 is above 8, so the drum heads for 10; at 9.99 it is past 9.66, and the next update sets
  // it to 0, at rest.
  const std::vector<double> rolled = Roll(9, 0, 5);
  ExpectRoll(rolled, {9.33, 9.66, 9.99, 0, 0});
  EXPECT_EQ(rolled[3], 0.0);
}

TEST(AdfLogic, ZeroToNineRollsBackFromJustAboveTheLowerZero) {
  // 9 - 0 is above 8, so the drum is set to 9.66 and moved back to 9.33 within the same update.
  const std::vector<double> rolled = Roll(0, 9, 4);
  ExpectRoll(rolled, {9.33, 9.0, 9, 9});
  EXPECT_EQ(rolled[2], 9.0) << "exactly 9 once within 0.1";
}

TEST(AdfLogic, AChangeOfExactlyEightRollsTheLongWay) {
  // 1 to 9: 24 moves of 0.33 up to 8.92, then within 0.1.
  const std::vector<double> up = Roll(1, 9, 25);
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_NEAR(up[i], 1 + 0.33 * static_cast<double>(i + 1), 1e-9) << "update " << i + 1;
  }
  EXPECT_EQ(up[24], 9.0);
  // 9 to 1 the same way back, never through the 9/0 boundary.
  const std::vector<double> down = Roll(9, 1, 25);
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_NEAR(down[i], 9 - 0.33 * static_cast<double>(i + 1), 1e-9) << "update " << i + 1;
  }
  EXPECT_EQ(down[24], 1.0);
}

TEST(AdfLogic, EachDrumRollsOnItsOwn) {
  AdfDrums drums;
  UpdateAdfDrums(drums, 0x399, 0x009);
  // There is no carry between drums: the hundreds drum leaves 3 in the same update in which the
  // three 9s start to roll.
  UpdateAdfDrums(drums, 0x400, 0x000);  // 0399.9 to 0400.0
  const DrumValues expected{0, 3.33, 9.33, 9.33, 9.33};
  for (std::size_t i = 0; i < kDrumCount; ++i) EXPECT_NEAR(drums.display[i], expected[i], 1e-9);
}

}  // namespace
}  // namespace merrow::adf
