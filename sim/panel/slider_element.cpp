/*
 * Applies the rules of an element whose one image shifts along both axes by a value times a scale.
 * Install initialises the two source variables, Update turns them into the state's two values, and
 * LayOut turns those into the image's top left corner. Draw uses the corner stored in the state,
 * so the caller must store LayOut's result there first.
 */
#include "sim/panel/slider_element.h"

#include "sim/panel/two_axis_values.h"

namespace merrow::sim::panel {

gauge::ElementKind SliderKind::kind() const {
  return gauge::ElementKind::kSlider;
}
std::string_view SliderKind::stateName() const {
  return "slider";
}
std::string_view SliderKind::problemName() const {
  return "slider";
}

ElementImages SliderKind::LoadImages(const gauge::ElementHeader& element, ElementHost& host) const {
  return LoadSingleImage(element, problemName(), host);
}

void SliderKind::Install(gauge::ElementHeader& element, ElementState* state,
                         ElementHost* host) const {
  // The record gets no pointer into the state here, so a null state leaves nothing to clear.
  if (state != nullptr && host != nullptr) {
    InitializeBothAxes(RecordOf<gauge::SliderElement>(element), *host);
  }
}

void SliderKind::Update(gauge::ElementHeader& element, ElementState& state,
                        ElementHost& host) const {
  UpdateBothAxes(RecordOf<gauge::SliderElement>(element), state, host);
}

ElementLayout SliderKind::LayOut(const gauge::ElementHeader& element,
                                 const ElementState& state) const {
  // The values move the image from its position: x 1 with value 2 and scale 0.5 gives 2.
  const auto& slider = RecordOf<gauge::SliderElement>(element);
  return {render::SliderTopLeft(PointOf(element.position), state.values[0], slider.scaleX,
                                state.values[1], slider.scaleY),
          {}};
}

bool SliderKind::CanDraw(const gauge::ElementHeader&, const ElementState& state) const {
  return !state.images.images.empty();
}

void SliderKind::Draw(const gauge::ElementHeader&, const ElementState& state,
                      DrawTarget& target) const {
  // Reads the first image unchecked, so CanDraw must have returned true.
  render::DrawImage(target.canvas, state.images.images[0], target.place + state.layout.topLeft);
}

void SliderKind::Describe(const gauge::ElementHeader&, const ElementState& state,
                          ElementReport& report) const {
  DescribeBothAxes(state, report);
}

void SliderKind::WriteState(const ElementReport& report, JsonWriter& json) const {
  WriteBothAxes(report, json);
}

}  // namespace merrow::sim::panel
