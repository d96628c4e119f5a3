/*
 * Turns page-button presses into a new page number and moves the lit page lamp to match. A press
 * first darkens the lamp of the page still held in the state, then replaces that page, then lights
 * the lamp of the new one. Changing the page before the darkening would leave the old lamp lit.
 */
#include "gauges/fuel/pages.h"

namespace merrow::tankwise {

std::int32_t NextPage(std::int32_t page, PageButton button) {
  switch (button) {
    case PageButton::kFlow:
      return page == 0 ? 1 : 0;
    case PageButton::kQuantity:
      return page == 2 ? 3 : 2;
    case PageButton::kUsed:
      return page == 4 ? 5 : 4;
    case PageButton::kEndurance:
      return 6;
    case PageButton::kNavigation:
      // Repeated presses go from 8 to 10, to 9 and back to 8; from a page outside this group the
      // button enters at 8.
      if (page == 8) return 10;
      if (page == 10) return 9;
      return 8;
  }
  return page;
}

std::size_t PageLampOf(std::int32_t page) {
  if (page <= 1) return 0;
  if (page <= 3) return 1;
  if (page <= 5) return 2;
  if (page == 6) return 3;
  return 4;
}

void DarkenPageLamp(const FuelGaugeState& state, const GaugeLamps& lamps, GaugeSound& sound) {
  sound.Play(GaugeSound::kClick);
  *lamps.page[PageLampOf(state.page)] = kLampDark;
}

void LightPageLamp(const FuelGaugeState& state, const GaugeLamps& lamps) {
  *lamps.page[PageLampOf(state.page)] = kLampLit;
}

void PressPageButton(FuelGaugeState& state, PageButton button, const GaugeLamps& lamps,
                     GaugeSound& sound) {
  DarkenPageLamp(state, lamps, sound);
  state.page = NextPage(state.page, button);
  LightPageLamp(state, lamps);
}

void ResetUsedFuel(FuelGaugeState& state, GaugeSound& sound) {
  sound.Play(GaugeSound::kClick);
  // Zero is the mark on which UpdateReadout takes a new reference.
  state.referenceFuel = 0;
}

}  // namespace merrow::tankwise
