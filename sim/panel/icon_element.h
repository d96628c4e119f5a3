#pragma once
// Kind 4, the icon: one of its frames (frame i is the bitmap 3 i ids above its own), chosen
// by the value: the callback's result, else the value of its variable.

#include "sim/panel/element_kind.h"

namespace merrow::sim::panel {

class IconKind final : public ElementKindRules {
 public:
  gauge::ElementKind kind() const override;
  std::string_view stateName() const override;
  std::string_view problemName() const override;
  ElementImages LoadImages(const gauge::ElementHeader& element, ElementHost& host) const override;
  void Install(gauge::ElementHeader& element, ElementState* state,
               ElementHost* host) const override;
  void Update(gauge::ElementHeader& element, ElementState& state, ElementHost& host) const override;
  ElementLayout LayOut(const gauge::ElementHeader& element,
                       const ElementState& state) const override;
  bool CanDraw(const gauge::ElementHeader& element, const ElementState& state) const override;
  void Draw(const gauge::ElementHeader& element, const ElementState& state,
            DrawTarget& target) const override;
  void Describe(const gauge::ElementHeader& element, const ElementState& state,
                ElementReport& report) const override;
  void WriteState(const ElementReport& report, JsonWriter& json) const override;

 private:
  // The callback's last result, else the value in the icon's variable.
  static double ValueOf(const gauge::ElementHeader& element, const ElementState& state);
};

}  // namespace merrow::sim::panel
