#pragma once
// What the panel host's files share about element records: reading a record as its kind's
// layout, the kinds' names and the walk over an element tree.

#include <string>
#include <vector>

#include "gauges/framework/panel_contract.h"
#include "sim/render/elements.h"

namespace merrow::sim::panel::detail {

template <typename Record>
Record& As(gauge::ElementHeader& element) {
  return *reinterpret_cast<Record*>(&element);
}

template <typename Record>
const Record& As(const gauge::ElementHeader& element) {
  return *reinterpret_cast<const Record*>(&element);
}

const char* KindName(gauge::ElementKind kind);
bool KnownKind(gauge::ElementKind kind);

// The elements of the tree in drawing order: each element, then its children's trees in list
// order. Empty, with the problem told, for a tree that is not one.
std::vector<gauge::ElementHeader*> WalkTree(gauge::ElementHeader* root, std::string& problem);
std::vector<gauge::ElementHeader*> WalkTreeQuietly(gauge::ElementHeader* root);

render::Point At(gauge::PixelPoint place, gauge::PixelPoint position);
double CallOr(gauge::ElementCallback callback, gauge::MODULE_VAR& var);
double NeedleAngle(const gauge::NeedleElement& needle, double value);

}  // namespace merrow::sim::panel::detail
