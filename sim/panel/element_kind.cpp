/*
 * Supplies the default behaviour element kinds inherit and the helpers they can share.
 * LoadSingleImage fills an ElementImages, BindImages points the record at the first bitmap in it,
 * and Extent later reads back the size that BindImages stored.
 */
#include "sim/panel/element_kind.h"

#include <utility>

#include "sim/panel/module_precision.h"

namespace merrow::sim::panel {

void ElementKindRules::BindImages(gauge::ElementHeader& element, ElementImages* images) const {
  const bool any = images != nullptr && !images->images.empty();
  // Borrows a pointer into the images vector, so the caller must keep that vector alive and
  // unresized until it binds again. Null or empty images clear both fields.
  element.image = any ? &images->images[0] : nullptr;
  element.imageSize = any ? gauge::PixelPoint{images->images[0].width(), images->images[0].height()}
                          : gauge::PixelPoint{};
}

void ElementKindRules::Publish(gauge::ElementHeader& element, const ElementLayout& layout) const {
  element.drawnPosition = {layout.topLeft.x, layout.topLeft.y};
}

gauge::PixelPoint ElementKindRules::Extent(const gauge::ElementHeader& element) const {
  return element.imageSize;
}

ElementImages LoadSingleImage(const gauge::ElementHeader& element, std::string_view role,
                              ElementHost& host) {
  ElementImages images;
  if (element.resourceId == gauge::kNoResource) return images;
  // A failed load leaves the list empty, the same result as having no resource id.
  if (auto bitmap = host.LoadBitmap(element.resourceId, role)) {
    images.images.push_back(std::move(*bitmap));
  }
  return images;
}

double CallOr(gauge::ElementCallback callback, gauge::MODULE_VAR& var) {
  if (callback == nullptr) return var.value.number;
  // Lives until the callback's result has been computed, so it spans the whole call.
  const ModuleCall call;
  return callback(&var);
}

render::Point PointOf(gauge::PixelPoint point) {
  return {point.x, point.y};
}

}  // namespace merrow::sim::panel
