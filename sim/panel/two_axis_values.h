#pragma once
// Sliders and moving images take a value on each axis: a variable and a callback each.

#include "sim/panel/element_kind.h"

namespace merrow::sim::panel {

template <typename TwoAxes>
void LookUpBothAxes(TwoAxes& element, ElementHost& host) {
  host.LookUp(element.sourceVarX);
  host.LookUp(element.sourceVarY);
}

template <typename TwoAxes>
void UpdateBothAxes(TwoAxes& element, ElementHost& host) {
  LookUpBothAxes(element, host);
  element.previousValueX = element.valueX;
  element.previousValueY = element.valueY;
  element.valueX = CallOr(element.callbackX, element.sourceVarX);
  element.valueY = CallOr(element.callbackY, element.sourceVarY);
}

template <typename TwoAxes>
void DescribeBothAxes(const TwoAxes& element, ElementReport& report) {
  report.values = {element.valueX, element.valueY};
}

// "value": [x, y]
inline void WriteBothAxes(const ElementReport& report, JsonWriter& json) {
  json.Key("value").BeginArray().Double(report.values.at(0)).Double(report.values.at(1)).EndArray();
}

}  // namespace merrow::sim::panel
