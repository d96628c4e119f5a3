/*
 * Serves variables and bitmaps to the element kinds from tables the test fills, and logs what they
 * ask for, so a kind can be tested without a panel or a module.
 */
#include "sim/panel/fake_element_host.h"

namespace merrow::sim::panel {

void FakeElementHost::Initialize(gauge::MODULE_VAR& var) {
  // Indexing adds a missing token with the value 0, so the pointer has a target, and the test can
  // change the number through the table later.
  var.hostPointer = var.id == gauge::kNoVariable ? nullptr : &numbers[var.id];
  var.hostType = var.id == gauge::kNoVariable ? 0 : gauge::kVarTypeFloat64;
}

void FakeElementHost::LookUp(gauge::MODULE_VAR& var) {
  if (var.id == gauge::kNoVariable) return;
  const auto found = numbers.find(var.id);
  var.value.number = found == numbers.end() ? 0.0 : found->second;
}

std::optional<render::PaletteBitmap> FakeElementHost::LoadBitmap(std::int32_t resourceId,
                                                                 std::string_view role) {
  // Logged before the search, so requests for missing bitmaps show up too.
  requests.push_back(std::string(role) + " " + std::to_string(resourceId));
  const auto found = bitmaps.find(resourceId);
  if (found == bitmaps.end()) {
    Problem("bitmap " + std::to_string(resourceId) + " is missing");
    return std::nullopt;
  }
  return found->second;
}

std::string StateFields(const ElementKindRules& rules, const ElementReport& report) {
  JsonWriter json;
  json.BeginObject();
  rules.WriteState(report, json);
  json.EndObject();
  return json.text();
}

}  // namespace merrow::sim::panel
