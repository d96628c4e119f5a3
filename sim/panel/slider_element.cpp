/*
 * Implements the slider, an image moved along two axes by two variables. Initialize and Update
 * work on the SliderElement record through the shared two-axis helpers, LayOut turns its values
 * into a position, and Draw puts the image there. The methods are const and keep nothing in
 * SliderKind, so the state lives in the record.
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

void SliderKind::Initialize(gauge::ElementHeader& element, ElementHost& host) const {
  LookUpBothAxes(RecordOf<gauge::SliderElement>(element), host);
}

void SliderKind::Update(gauge::ElementHeader& element, ElementHost& host) const {
  UpdateBothAxes(RecordOf<gauge::SliderElement>(element), host);
}

ElementLayout SliderKind::LayOut(const gauge::ElementHeader& element, const ElementImages&) const {
  const auto& slider = RecordOf<gauge::SliderElement>(element);
  return {render::SliderTopLeft(PointOf(element.position), slider.valueX, slider.scaleX,
                                slider.valueY, slider.scaleY),
          {}};
}

// Has to hold before Draw is called, because Draw takes images[0] without a check.
bool SliderKind::CanDraw(const gauge::ElementHeader&, const ElementImages& images) const {
  return !images.images.empty();
}

void SliderKind::Draw(const gauge::ElementHeader&, const ElementImages& images,
                      const ElementLayout& layout, DrawTarget& target) const {
  render::DrawImage(target.canvas, images.images[0], target.place + layout.topLeft);
}

void SliderKind::Describe(const gauge::ElementHeader& element, ElementReport& report) const {
  DescribeBothAxes(RecordOf<gauge::SliderElement>(element), report);
}

void SliderKind::WriteState(const ElementReport& report, JsonWriter& json) const {
  WriteBothAxes(report, json);
}

}  // namespace merrow::sim::panel
