#pragma once
// The walk over a gauge's element tree.

#include <string>
#include <vector>

#include "gauges/framework/panel_contract.h"

namespace merrow::sim::panel {

// The elements of the tree in drawing order: each element, then its children's trees in list
// order. Empty, with the problem told, for a tree that is not one.
std::vector<gauge::ElementHeader*> WalkTree(gauge::ElementHeader* root, std::string& problem);
std::vector<gauge::ElementHeader*> WalkTreeQuietly(gauge::ElementHeader* root);

}  // namespace merrow::sim::panel
