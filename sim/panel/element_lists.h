#pragma once
// The element-list services over the element trees of every loaded gauge: what the host
// keeps for each element (the bitmaps it loaded, its values, where it lays the element out)
// and the rules of each element's kind applied to it. Drawing and `state` read the stored layout
// and ask one visibility rule.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gauges/framework/panel_contract.h"
#include "platform/resources.h"
#include "sim/model/key_events.h"
#include "sim/model/panel_variables.h"
#include "sim/panel/element_kind.h"
#include "sim/panel/element_report.h"
#include "sim/panel/element_visibility.h"
#include "sim/panel/problem_list.h"

namespace merrow::sim::panel {

class ElementLists final {
 public:
  ElementLists(platform::Resources& resources, const PanelVariables& variables,
               const PanelFailures& failures, ProblemList& problems);

  // The services: each tells a tree that is not one as a problem and leaves it alone.
  void Query(gauge::ElementHeader* root);
  // Sets the children's parents, stores the handle through each element's gauge header,
  // loads each element's bitmaps (black opaque without the transparency flag), fills its
  // host fields and lays it out.
  void Install(gauge::ElementHeader* root, void* resourceModule);
  // Clears the host's drawn mark of every element.
  void Initialize(gauge::ElementHeader* root);
  void Update(gauge::ElementHeader* root);
  void LayOut(gauge::ElementHeader* root);
  // Drops the elements' bitmaps.
  void Kill(gauge::ElementHeader* root);

  void InitializeVar(gauge::MODULE_VAR& var);
  void LookUp(gauge::MODULE_VAR& var);

  // A gauge's pixel size: its root's image, else as far as its elements reach.
  gauge::PixelPoint SizeOf(gauge::ElementHeader* root) const;
  // The tree's elements in drawing order, each after its parent.
  void Draw(gauge::ElementHeader* root, DrawTarget& target) const;
  void Describe(gauge::ElementHeader* root, std::vector<ElementReport>& into) const;

 private:
  struct Appearance {
    Visibility visibility = Visibility::kShown;
    const ElementKindRules* rules = nullptr;
    const ElementState* hosted = nullptr;
    bool drawn = false;
  };

  // What the kinds' rules reach of the lists, with the module whose bitmaps they load.
  class ModuleHost;

  void Problem(std::string text);

  std::vector<gauge::ElementHeader*> Elements(gauge::ElementHeader* root);
  Appearance AppearanceOf(const gauge::ElementHeader& element) const;

  platform::Resources& resources_;
  const PanelVariables& variables_;
  const PanelFailures& failures_;
  ProblemList& problems_;
  std::map<const gauge::ElementHeader*, ElementState> elements_;
  // What a variable's host pointer points at: the value of its token's last lookup.
  std::map<std::uint32_t, gauge::ModuleVarValue> cells_;
};

}  // namespace merrow::sim::panel
