/*
 * Implements the element that shows one image at a fixed place: it loads the image, lays it out at
 * the element's own position and draws it.
 */
#include "sim/panel/static_element.h"

namespace merrow::sim::panel {

gauge::ElementKind StaticKind::kind() const {
  return gauge::ElementKind::kStatic;
}
std::string_view StaticKind::stateName() const {
  return "static";
}
std::string_view StaticKind::problemName() const {
  return "static image";
}

ElementImages StaticKind::LoadImages(const gauge::ElementHeader& element, ElementHost& host) const {
  return LoadSingleImage(element, problemName(), host);
}

// No variable drives a static image, so there is nothing to look up or refresh.
void StaticKind::Initialize(gauge::ElementHeader&, ElementHost&) const {}
void StaticKind::Update(gauge::ElementHeader&, ElementHost&) const {}

ElementLayout StaticKind::LayOut(const gauge::ElementHeader& element, const ElementImages&) const {
  return {PointOf(element.position), {}};
}

// Guards Draw, which uses images[0] unchecked.
bool StaticKind::CanDraw(const gauge::ElementHeader&, const ElementImages& images) const {
  return !images.images.empty();
}

void StaticKind::Draw(const gauge::ElementHeader&, const ElementImages& images,
                      const ElementLayout& layout, DrawTarget& target) const {
  // The layout is relative to the target's place, so the two are added.
  render::DrawImage(target.canvas, images.images[0], target.place + layout.topLeft);
}

// Neither has anything to add, as the element holds no changing value.
void StaticKind::Describe(const gauge::ElementHeader&, ElementReport&) const {}
void StaticKind::WriteState(const ElementReport&, JsonWriter&) const {}

}  // namespace merrow::sim::panel
