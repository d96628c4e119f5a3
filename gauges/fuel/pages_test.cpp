/*
 * Checks page selection, the lamp that belongs to a page, and what a press and a reset do to the
 * state, the lamps and the sound. NextPage and PageLampOf are compared with full tables, while the
 * press and reset tests run on fake lamps and a fake sound. The fake lamps are reached through the
 * pointers in GaugeLamps, so a test reads the written values straight from the fake.
 */
#include "gauges/fuel/pages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gauges/fuel/fake_fuel_gauge.h"

namespace merrow::tankwise {
namespace {

using ::testing::ElementsAre;

// Must keep the order of the table's columns 1 to 5 below.
constexpr PageButton kButtons[] = {PageButton::kFlow, PageButton::kQuantity, PageButton::kUsed,
                                   PageButton::kEndurance, PageButton::kNavigation};

TEST(PagesTest, EachButtonSelectsItsPageFromEveryPage) {
  // From page, then the page after the flow, quantity, used, endurance and navigation button.
  const std::int32_t table[][6] = {
      {0, 1, 2, 4, 6, 8}, {1, 0, 2, 4, 6, 8},  {2, 0, 3, 4, 6, 8}, {3, 0, 2, 4, 6, 8},
      {4, 0, 2, 5, 6, 8}, {5, 0, 2, 4, 6, 8},  {6, 0, 2, 4, 6, 8}, {8, 0, 2, 4, 6, 10},
      {9, 0, 2, 4, 6, 8}, {10, 0, 2, 4, 6, 9},
  };
  for (const auto& row : table) {
    for (int b = 0; b < 5; ++b) {
      // Column 0 holds the starting page, so button b has its answer in column b + 1: from page 8,
      // button 4 gives 10.
      EXPECT_EQ(NextPage(row[0], kButtons[b]), row[b + 1]) << "page " << row[0] << " button " << b;
    }
  }
}

TEST(PagesTest, EachPageHasItsLamp) {
  const std::size_t lamps[] = {0, 0, 1, 1, 2, 2, 3, 4, 4, 4, 4};
  for (std::int32_t page = 0; page <= 10; ++page) EXPECT_EQ(PageLampOf(page), lamps[page]) << page;
}

TEST(PagesTest, APressClicksAndMovesTheOneLitLampToTheNewPage) {
  FuelGaugeState state;
  FakeLamps lamps;
  // Leaves lamp 0 as the single lit page lamp, the one the first press has to darken.
  for (double& lamp : lamps.page) lamp = kLampDark;
  lamps.page[0] = kLampLit;
  GaugeLamps wired = lamps.Wired();
  FakeSound sound;
  // The state carries over from press to press, so the order matters. Navigation walks through 8,
  // 10, 9 and 8 on one lamp, and the second endurance press stays on page 6, where the same lamp
  // is darkened and lit again.
  const struct {
    PageButton button;
    std::int32_t page;
    int lamp;
  } presses[] = {
      {PageButton::kNavigation, 8, 4}, {PageButton::kNavigation, 10, 4},
      {PageButton::kNavigation, 9, 4}, {PageButton::kNavigation, 8, 4},
      {PageButton::kEndurance, 6, 3},  {PageButton::kEndurance, 6, 3},
      {PageButton::kQuantity, 2, 1},   {PageButton::kQuantity, 3, 1},
      {PageButton::kUsed, 4, 2},       {PageButton::kFlow, 0, 0},
      {PageButton::kFlow, 1, 0},
  };
  for (const auto& press : presses) {
    PressPageButton(state, press.button, wired, sound);
    EXPECT_EQ(state.page, press.page);
    EXPECT_EQ(lamps.LitPageLamp(), press.lamp) << "page " << press.page;
  }
  EXPECT_EQ(sound.played, std::vector<std::uint32_t>(std::size(presses), GaugeSound::kClick));
  EXPECT_EQ(lamps.lowFuel, kLampLit) << "only page lamps change";
  EXPECT_EQ(lamps.transfer, kLampLit);
}

TEST(PagesTest, DarkeningClicksFirst) {
  FuelGaugeState state;
  state.page = 5;
  FakeLamps lamps;
  GaugeLamps wired = lamps.Wired();
  // Reads the lamp at the moment the click plays. A value still lit at that moment proves that the
  // darkening comes after the sound.
  struct CheckingSound final : GaugeSound {
    const double* lamp = nullptr;
    double lampWhenPlayed = 0.0;
    void Play(std::uint32_t) override { lampWhenPlayed = *lamp; }
  } sound;
  sound.lamp = &lamps.page[2];
  DarkenPageLamp(state, wired, sound);
  EXPECT_EQ(sound.lampWhenPlayed, kLampLit);
  EXPECT_EQ(lamps.page[2], kLampDark);
  LightPageLamp(state, wired);
  EXPECT_EQ(lamps.page[2], kLampLit);
}

TEST(PagesTest, ResetClicksAndClearsTheReference) {
  FuelGaugeState state;
  // A page other than 0, to show that the reset leaves the page alone.
  state.page = 4;
  state.referenceFuel = 740;
  FakeSound sound;
  ResetUsedFuel(state, sound);
  EXPECT_EQ(state.referenceFuel, 0);
  EXPECT_EQ(state.page, 4);
  EXPECT_THAT(sound.played, ElementsAre(GaugeSound::kClick));
}

}  // namespace
}  // namespace merrow::tankwise
