#pragma once
// The host's share of element_list_update for programs that stand in for the host around a
// module (its fuzzing and its benchmarks): from an element down its tree, each element's
// variables looked up and its callbacks called in the form of their slot.

#include "gauges/framework/panel_contract.h"

namespace merrow::gauge {

inline constexpr int kMostElementDepth = 16;

// lookUp(MODULE_VAR*) stands for lookup_var; afterString(StringElement&) runs once a string
// element's callback has written its text.
template <typename LookUp, typename AfterString>
void RunElementCallbacks(ElementHeader* element, LookUp& lookUp, AfterString& afterString,
                         int depth = 0) {
  if (element == nullptr || depth > kMostElementDepth) return;
  switch (element->kind) {
    case ElementKind::kNeedle: {
      auto* needle = reinterpret_cast<NeedleElement*>(element);
      lookUp(&needle->sourceVar);
      if (needle->varCallback != nullptr) {
        needle->varCallback(&needle->sourceVar);
      } else if (needle->valueCallback != nullptr) {
        needle->valueCallback(needle->sourceVar.value.number);
      }
      break;
    }
    case ElementKind::kString: {
      auto* string = reinterpret_cast<StringElement*>(element);
      for (MODULE_VAR& var : string->sourceVars) lookUp(&var);
      if (string->callback != nullptr) string->callback(string->sourceVars[0].value.number);
      afterString(*string);
      break;
    }
    case ElementKind::kSlider: {
      auto* slider = reinterpret_cast<SliderElement*>(element);
      lookUp(&slider->sourceVarX);
      lookUp(&slider->sourceVarY);
      if (slider->callbackX != nullptr) slider->callbackX(&slider->sourceVarX);
      if (slider->callbackY != nullptr) slider->callbackY(&slider->sourceVarY);
      break;
    }
    case ElementKind::kIcon: {
      auto* icon = reinterpret_cast<IconElement*>(element);
      lookUp(&icon->sourceVar);
      if (icon->callback != nullptr) icon->callback(&icon->sourceVar);
      break;
    }
    case ElementKind::kMovingImage: {
      auto* moving = reinterpret_cast<MovingImageElement*>(element);
      lookUp(&moving->sourceVarX);
      lookUp(&moving->sourceVarY);
      if (moving->callbackX != nullptr) moving->callbackX(&moving->sourceVarX);
      if (moving->callbackY != nullptr) moving->callbackY(&moving->sourceVarY);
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
