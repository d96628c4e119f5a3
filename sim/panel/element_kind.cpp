/*
 * Holds the default behaviour that element kinds inherit, where installing does nothing,
 * publishing copies the laid-out position and the extent is the first image's size, together with
 * helpers for loading, callbacks and variables.
 */
#include "sim/panel/element_kind.h"

#include <utility>

#include "sim/panel/module_precision.h"

namespace merrow::sim::panel {

void ElementKindRules::Install(gauge::ElementHeader&, ElementState*, ElementHost*) const {}

void ElementKindRules::Publish(gauge::ElementHeader& element, const ElementState& state) const {
  element.previousPosition = {state.layout.topLeft.x, state.layout.topLeft.y};
}

gauge::PixelPoint ElementKindRules::Extent(const gauge::ElementHeader&,
                                           const ElementState& state) const {
  // Without a loaded image the extent is 0 by 0, and images[0] must not be read.
  if (state.images.images.empty()) return {};
  return {state.images.images[0].width(), state.images.images[0].height()};
}

ElementImages LoadSingleImage(const gauge::ElementHeader& element, std::string_view role,
                              ElementHost& host) {
  ElementImages images;
  if (element.resourceId == gauge::kNoResource) return images;
  // A failed load leaves the list empty; LoadBitmap has already told the problem.
  if (auto bitmap = host.LoadBitmap(element.resourceId, role)) {
    images.images.push_back(std::move(*bitmap));
  }
  return images;
}

double CallOr(gauge::ElementCallback callback, gauge::MODULE_VAR& var) {
  if (callback == nullptr) return var.value.number;
  // Named so that it lives until the callback has returned; an unnamed temporary would be
  // destroyed before the call.
  const ModuleCall call;
  return callback(&var);
}

double CallOr(gauge::ValueCallback callback, gauge::MODULE_VAR& var) {
  if (callback == nullptr) return var.value.number;
  const ModuleCall call;
  return callback(var.value.number);
}

void InitializeVars(gauge::MODULE_VAR* vars, std::size_t count, ElementHost& host) {
  for (std::size_t i = 0; i < count; ++i) host.Initialize(vars[i]);
}

render::Point PointOf(gauge::PixelPoint point) {
  return {point.x, point.y};
}

}  // namespace merrow::sim::panel
