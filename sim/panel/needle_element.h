#pragma once
// Kind 1, the needle: the bitmap turned about its pivot (the header's ofs) by the angle its
// value gives, within the rotation rate limit; the pivot sits on the element position. The
// value is that of the callback in the variable slot, called with the needle's variable, or
// of the one in the value slot, called with its value; without either the variable's number.
// A needle with both is refused.

#include "sim/panel/element_kind.h"

namespace merrow::sim::panel {

class NeedleKind final : public ElementKindRules {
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
  void Publish(gauge::ElementHeader& element, const ElementState& state) const override;
  bool CanDraw(const gauge::ElementHeader& element, const ElementState& state) const override;
  void Draw(const gauge::ElementHeader& element, const ElementState& state,
            DrawTarget& target) const override;
  void Describe(const gauge::ElementHeader& element, const ElementState& state,
                ElementReport& report) const override;
  void WriteState(const ElementReport& report, JsonWriter& json) const override;
};

// The turn for the value: the value itself without an angle table, else interpolated
// between the table's entries and held at its ends.
double NeedleAngle(const gauge::NeedleElement& needle, double value);

}  // namespace merrow::sim::panel
