#pragma once
// The page buttons: which page each button selects from the page shown, the page lamp that
// marks it, and the reset of the used-fuel count.

#include <cstddef>
#include <cstdint>

#include "gauges/fuel/fuel_gauge_state.h"
#include "gauges/fuel/fuel_variables.h"
#include "gauges/fuel/lamps.h"

namespace merrow::tankwise {

enum class PageButton { kFlow, kQuantity, kUsed, kEndurance, kNavigation };

// The page a button selects when the given page is shown.
std::int32_t NextPage(std::int32_t page, PageButton button);

// Which of the five page lamps (0 to 4) marks a page.
std::size_t PageLampOf(std::int32_t page);

// Clicks, then darkens the lamp of the current page.
void DarkenPageLamp(const FuelGaugeState& state, const GaugeLamps& lamps, GaugeSound& sound);
void LightPageLamp(const FuelGaugeState& state, const GaugeLamps& lamps);

// A page button's click: the old page's lamp dark, the new page chosen, its lamp lit. The
// caller then generates the gauge so that both show at once.
void PressPageButton(FuelGaugeState& state, PageButton button, const GaugeLamps& lamps,
                     GaugeSound& sound);

// The reset button's click: the next update takes the fuel then on board as the reference.
void ResetUsedFuel(FuelGaugeState& state, GaugeSound& sound);

}  // namespace merrow::tankwise
