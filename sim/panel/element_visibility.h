#pragma once
// Whether an element may be drawn at all: not when its hidden flag is set, nor when a
// failure its failure list answers with "do not draw" is on. Drawing and `state` both ask
// this, so what `state` says is what the panel shows.

#include <string_view>

#include "gauges/framework/panel_contract.h"
#include "sim/model/key_events.h"

namespace merrow::sim::panel {

enum class Visibility { kShown, kHidden, kFailed };

Visibility VisibilityOf(const gauge::ElementHeader& element, const PanelFailures& failures);

// "", "hidden" or "failure", as `state` says why an element is not drawn.
std::string_view WhyNotShown(Visibility visibility);

}  // namespace merrow::sim::panel
