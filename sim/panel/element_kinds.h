#pragma once
// The table of element kinds: the rules of each kind the host knows, by its number.

#include "sim/panel/element_kind.h"

namespace merrow::sim::panel {

// Null for a kind the host does not know.
const ElementKindRules* RulesOf(gauge::ElementKind kind);

}  // namespace merrow::sim::panel
