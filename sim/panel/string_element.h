/*
 * Declares the rules object for text elements. It holds no data of its own: what changes between
 * calls lives in the module's record and the ElementState passed in. Through these the calls
 * depend on each other, since Install makes the buffer that Update has filled and that Draw and
 * Describe read.
 */
#pragma once
// Kind 2, the string: the text its callback fills, drawn in the element's box in its font
// and colours.

#include "sim/panel/element_kind.h"

namespace merrow::sim::panel {

class StringKind final : public ElementKindRules {
 public:
  gauge::ElementKind kind() const override;
  std::string_view stateName() const override;
  std::string_view problemName() const override;
  ElementImages LoadImages(const gauge::ElementHeader& element, ElementHost& host) const override;
  // A null state clears the record's text pointer; a null host only leaves the variables
  // uninitialised.
  void Install(gauge::ElementHeader& element, ElementState* state,
               ElementHost* host) const override;
  void Update(gauge::ElementHeader& element, ElementState& state, ElementHost& host) const override;
  ElementLayout LayOut(const gauge::ElementHeader& element,
                       const ElementState& state) const override;
  gauge::PixelPoint Extent(const gauge::ElementHeader& element,
                           const ElementState& state) const override;
  bool CanDraw(const gauge::ElementHeader& element, const ElementState& state) const override;
  void Draw(const gauge::ElementHeader& element, const ElementState& state,
            DrawTarget& target) const override;
  void Describe(const gauge::ElementHeader& element, const ElementState& state,
                ElementReport& report) const override;
  void WriteState(const ElementReport& report, JsonWriter& json) const override;
};

}  // namespace merrow::sim::panel
