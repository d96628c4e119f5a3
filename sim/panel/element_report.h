#pragma once
// What `state` shows of the elements of a loaded module.

#include <cstdint>
#include <string>
#include <vector>

#include "gauges/framework/panel_contract.h"

namespace merrow::sim::panel {

struct ElementReport {
  gauge::ElementKind kind = gauge::ElementKind::kStatic;
  std::int32_t bitmap = gauge::kNoResource;
  gauge::PixelPoint position;
  bool drawn = false;
  std::string why;             // "", "hidden" or "failure"
  std::vector<double> values;  // needles and icons one, sliders and moving images x and y
  double angleDegrees = 0.0;   // needles
  std::string text;            // strings
  std::uint32_t colour = 0;    // strings: the foreground, 0x00BBGGRR
};

struct ModuleReport {
  std::string name;
  std::vector<ElementReport> elements;  // in drawing order
};

}  // namespace merrow::sim::panel
