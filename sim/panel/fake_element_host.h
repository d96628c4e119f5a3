#pragma once
// An element host for tests of the element kinds on plain records: panel variables as a
// table of numbers, bitmaps as a table by resource id, and the problems and bitmap requests
// it saw.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/panel/element_kind.h"

namespace merrow::sim::panel {

class FakeElementHost final : public ElementHost {
 public:
  // Points the variable at its number (a variable without id is cleared).
  void Initialize(gauge::MODULE_VAR& var) override;
  void LookUp(gauge::MODULE_VAR& var) override;
  std::optional<render::PaletteBitmap> LoadBitmap(std::int32_t resourceId,
                                                  std::string_view role) override;
  void Problem(std::string text) override { problems.push_back(std::move(text)); }

  std::map<std::uint32_t, double> numbers;  // by token; others look up as 0
  std::map<std::int32_t, render::PaletteBitmap> bitmaps;
  std::vector<std::string> problems;
  std::vector<std::string> requests;  // "role id" for every bitmap asked for
};

// What the kind writes of the report, as one JSON object.
std::string StateFields(const ElementKindRules& rules, const ElementReport& report);

}  // namespace merrow::sim::panel
