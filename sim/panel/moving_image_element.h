#pragma once
// Kind 5, the moving image: a strip seen through a window bitmap at the element position,
// moved by the value of each axis over the strip's travel.

#include "sim/panel/element_kind.h"

namespace merrow::sim::panel {

class MovingImageKind final : public ElementKindRules {
 public:
  gauge::ElementKind kind() const override;
  std::string_view stateName() const override;
  std::string_view problemName() const override;
  ElementImages LoadImages(const gauge::ElementHeader& element, ElementHost& host) const override;
  void BindImages(gauge::ElementHeader& element, ElementImages* images) const override;
  void Initialize(gauge::ElementHeader& element, ElementHost& host) const override;
  void Update(gauge::ElementHeader& element, ElementHost& host) const override;
  ElementLayout LayOut(const gauge::ElementHeader& element,
                       const ElementImages& images) const override;
  void Publish(gauge::ElementHeader& element, const ElementLayout& layout) const override;
  bool CanDraw(const gauge::ElementHeader& element, const ElementImages& images) const override;
  void Draw(const gauge::ElementHeader& element, const ElementImages& images,
            const ElementLayout& layout, DrawTarget& target) const override;
  void Describe(const gauge::ElementHeader& element, ElementReport& report) const override;
  void WriteState(const ElementReport& report, JsonWriter& json) const override;
};

}  // namespace merrow::sim::panel
