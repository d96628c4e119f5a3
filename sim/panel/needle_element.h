#pragma once
// Kind 1, the needle: the bitmap turned about its pivot by the angle its value gives, within
// the value limits and the rotation rate limit; the pivot sits on the element position.

#include "sim/panel/element_kind.h"

namespace merrow::sim::panel {

class NeedleKind final : public ElementKindRules {
 public:
  gauge::ElementKind kind() const override;
  std::string_view stateName() const override;
  std::string_view problemName() const override;
  ElementImages LoadImages(const gauge::ElementHeader& element, ElementHost& host) const override;
  void Initialize(gauge::ElementHeader& element, ElementHost& host) const override;
  void Update(gauge::ElementHeader& element, ElementHost& host) const override;
  ElementLayout LayOut(const gauge::ElementHeader& element,
                       const ElementImages& images) const override;
  bool CanDraw(const gauge::ElementHeader& element, const ElementImages& images) const override;
  void Draw(const gauge::ElementHeader& element, const ElementImages& images,
            const ElementLayout& layout, DrawTarget& target) const override;
  void Describe(const gauge::ElementHeader& element, ElementReport& report) const override;
  void WriteState(const ElementReport& report, JsonWriter& json) const override;
};

// The turn for the value: the value itself without an angle table, else interpolated
// between the table's entries and held at its ends.
double NeedleAngle(const gauge::NeedleElement& needle, double value);

}  // namespace merrow::sim::panel
