/*
 * Maps an element kind's number to one static rules object. RulesOf indexes kKinds directly, so
 * each object's position there must equal the number of its kind.
 */
#include "sim/panel/element_kinds.h"

#include <array>
#include <cstddef>

#include "sim/panel/icon_element.h"
#include "sim/panel/moving_image_element.h"
#include "sim/panel/needle_element.h"
#include "sim/panel/slider_element.h"
#include "sim/panel/static_element.h"
#include "sim/panel/string_element.h"

namespace merrow::sim::panel {
namespace {

const StaticKind kStatic;
const NeedleKind kNeedle;
const StringKind kString;
const SliderKind kSlider;
const IconKind kIcon;
const MovingImageKind kMovingImage;

// In the order of their numbers.
const std::array<const ElementKindRules*, 6> kKinds = {&kStatic, &kNeedle, &kString,
                                                       &kSlider, &kIcon,   &kMovingImage};

}  // namespace

const ElementKindRules* RulesOf(gauge::ElementKind kind) {
  // A negative number becomes a huge std::size_t, so the single comparison with size() rejects
  // both ends: -1 and 6 each give null.
  const auto number = static_cast<std::size_t>(kind);
  return number < kKinds.size() ? kKinds[number] : nullptr;
}

}  // namespace merrow::sim::panel
