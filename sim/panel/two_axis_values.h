#pragma once
// Sliders and moving images take a value on each axis: a variable and a callback each.

#include "sim/panel/element_kind.h"

namespace merrow::sim::panel {

template <typename TwoAxes>
void InitializeBothAxes(TwoAxes& element, ElementHost& host) {
  host.Initialize(element.sourceVarX);
  host.Initialize(element.sourceVarY);
}

template <typename TwoAxes>
void UpdateBothAxes(TwoAxes& element, ElementState& state, ElementHost& host) {
  host.LookUp(element.sourceVarX);
  host.LookUp(element.sourceVarY);
  state.values[0] = CallOr(element.callbackX, element.sourceVarX);
  state.values[1] = CallOr(element.callbackY, element.sourceVarY);
}

inline void DescribeBothAxes(const ElementState& state, ElementReport& report) {
  report.values = {state.values[0], state.values[1]};
}

// "value": [x, y]
inline void WriteBothAxes(const ElementReport& report, JsonWriter& json) {
  json.Key("value").BeginArray().Double(report.values.at(0)).Double(report.values.at(1)).EndArray();
}

}  // namespace merrow::sim::panel
