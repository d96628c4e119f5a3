#pragma once
// The host's share of element_list_update for programs that stand in for the host around a
// module (its fuzzing and its benchmarks): from an element down its tree, each element's
// variables looked up and its callbacks called, their values kept in the element.

#include "gauges/framework/panel_contract.h"

namespace merrow::gauge {

inline constexpr int kMostElementDepth = 16;

// lookUp(MODULE_VAR*) stands for lookup_var; afterString(StringElement&) runs once a string
// element's callback has given its value.
template <typename LookUp, typename AfterString>
void RunElementCallbacks(ElementHeader* element, LookUp& lookUp, AfterString& afterString,
                         int depth = 0) {
  if (element == nullptr || depth > kMostElementDepth) return;
  switch (element->kind) {
    case ElementKind::kNeedle: {
      auto* needle = reinterpret_cast<NeedleElement*>(element);
      lookUp(&needle->sourceVar);
      if (needle->callback != nullptr) needle->value = needle->callback(&needle->sourceVar);
      break;
    }
    case ElementKind::kString: {
      auto* string = reinterpret_cast<StringElement*>(element);
      for (MODULE_VAR& var : string->sourceVars) lookUp(&var);
      if (string->callback != nullptr) string->value = string->callback(&string->sourceVars[0]);
      afterString(*string);
      break;
    }
    case ElementKind::kSlider: {
      auto* slider = reinterpret_cast<SliderElement*>(element);
      lookUp(&slider->sourceVarX);
      lookUp(&slider->sourceVarY);
      if (slider->callbackX != nullptr) slider->valueX = slider->callbackX(&slider->sourceVarX);
      if (slider->callbackY != nullptr) slider->valueY = slider->callbackY(&slider->sourceVarY);
      break;
    }
    case ElementKind::kIcon: {
      auto* icon = reinterpret_cast<IconElement*>(element);
      lookUp(&icon->sourceVar);
      if (icon->callback != nullptr) icon->value = icon->callback(&icon->sourceVar);
      break;
    }
    case ElementKind::kMovingImage: {
      auto* moving = reinterpret_cast<MovingImageElement*>(element);
      lookUp(&moving->sourceVarX);
      lookUp(&moving->sourceVarY);
      if (moving->callbackX != nullptr) moving->valueX = moving->callbackX(&moving->sourceVarX);
      if (moving->callbackY != nullptr) moving->valueY = moving->callbackY(&moving->sourceVarY);
      break;
    }
    case ElementKind::kStatic:
      break;
  }
  if (element->nextElements == nullptr) return;
  for (ElementHeader* const* child = element->nextElements; *child != nullptr; ++child) {
    RunElementCallbacks(*child, lookUp, afterString, depth + 1);
  }
}

}  // namespace merrow::gauge
