/*
 * Applies the rules of an element that shows one image at a fixed position. It reads no variable
 * and has no state of its own to report, so Update, Describe and WriteState are empty.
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

// Needs the images already loaded into the state. The record receives a pointer into that state,
// so the state must stay in place until a call with a null state clears the pointer.
void StaticKind::Install(gauge::ElementHeader& element, ElementState* state, ElementHost*) const {
  auto& image = RecordOf<gauge::StaticElement>(element);
  const bool any = state != nullptr && !state->images.images.empty();
  if (any) {
    state->loadedImage.size = {state->images.images[0].width(), state->images.images[0].height()};
  }
  // Null also when no image was loaded, so the module finds either a filled-in size or no image.
  image.image = any ? &state->loadedImage : nullptr;
}

void StaticKind::Update(gauge::ElementHeader&, ElementState&, ElementHost&) const {}

ElementLayout StaticKind::LayOut(const gauge::ElementHeader& element, const ElementState&) const {
  return {PointOf(element.position), {}};
}

bool StaticKind::CanDraw(const gauge::ElementHeader&, const ElementState& state) const {
  return !state.images.images.empty();
}

void StaticKind::Draw(const gauge::ElementHeader&, const ElementState& state,
                      DrawTarget& target) const {
  // Relies on CanDraw for the image and on LayOut's result having been stored in the state.
  render::DrawImage(target.canvas, state.images.images[0], target.place + state.layout.topLeft);
}

void StaticKind::Describe(const gauge::ElementHeader&, const ElementState&, ElementReport&) const {}
void StaticKind::WriteState(const ElementReport&, JsonWriter&) const {}

}  // namespace merrow::sim::panel
