#include "gauges/instruments/throttle/throttle_quadrant.h"

#include "gauges/framework/gauge_routines.h"
#include "gauges/instruments/throttle/lever_logic.h"

namespace merrow::throttle {

using gauge::ElementHeader;
using gauge::ElementKind;
using gauge::FailureRecord;
using gauge::FLOAT64;
using gauge::GaugeHeader;
using gauge::MODULE_VAR;
using gauge::MouseCursor;
using gauge::MOUSERECT;
using gauge::MouseRectType;
using gauge::PixelPoint;
using gauge::SliderElement;
using gauge::StandardGauge;
using gauge::StaticElement;

namespace {

constexpr std::uint32_t kLeverImageFlags = 0x3;
constexpr std::uint32_t kLeverMouseFlags = gauge::kMouseLeftClick | gauge::kMouseLeftDrag;

FailureRecord noFailures[kLeverCount][1] = {};

ElementHeader* const kBackgroundChildren[] = {&levers[0].header, nullptr};
// Entry i holds lever i + 1, so the last lever needs no entry and gets a null child list.
ElementHeader* const kLeverChildren[kLeverCount - 1][2] = {
    {&levers[1].header, nullptr}, {&levers[2].header, nullptr}, {&levers[3].header, nullptr},
    {&levers[4].header, nullptr}, {&levers[5].header, nullptr},
};

ElementHeader* elementList[] = {&background.header, nullptr};

StandardGauge standardGauge{&background, leverAreas, &throttleHeader};

// Both axes of every lever.
FLOAT64 LeverValue(MODULE_VAR* var) {
  // Without a variable the knob rests at its value 0 position.
  return var != nullptr ? LeverDisplayValue(var->value.number) : 0.0;
}

// The lever is a template argument because the mouse function is given a point and flags, but
// nothing that tells which lever was hit.
template <std::size_t Index>
std::int32_t MoveLever(PixelPoint* relativePoint, std::uint32_t) {
  constexpr const Lever& lever = kLevers[Index];
  // The height is the one stored in standardGauge at install, so a move before that has no real
  // travel to scale by.
  const std::int32_t value =
      LeverKeyValue(standardGauge.mousePixelSize.y, lever.travelFactor, relativePoint->y);
  gauge::trigger_key_event(lever.keyEvent, static_cast<std::uint32_t>(value));
  return 0;
}

constexpr SliderElement LeverSlider(std::size_t index, ElementHeader* const* children) {
  const Lever& lever = kLevers[index];
  return SliderElement{
      .header = {.kind = ElementKind::kSlider,
                 .resourceId = lever.bitmap,
                 .position = lever.position,
                 .gaugeHeader = &throttleHeader,
                 .nextElements = children,
                 .failures = noFailures[index],
                 .imageFlags = kLeverImageFlags},
      .sourceVarX = {.id = lever.token},
      .callbackX = gauge::Guarded<&LeverValue>,
      .scaleX = lever.travelRightPixels / 16383.0,
      .sourceVarY = {.id = lever.token},
      .callbackY = gauge::Guarded<&LeverValue>,
      .scaleY = -lever.travelUpPixels / 16383.0,
  };
}

constexpr MOUSERECT LeverArea(std::size_t index, gauge::MouseFunction function) {
  const Lever& lever = kLevers[index];
  return MOUSERECT{.type = MouseRectType::kChild,
                   .box = lever.mouseBox,
                   .cursor = MouseCursor::kHand,
                   .helpId = lever.helpId,
                   .mouseFlags = kLeverMouseFlags,
                   .function = function};
}

}  // namespace

StaticElement background{
    .header = {.kind = ElementKind::kStatic,
               .resourceId = kBackgroundBitmap,
               .position = {0, 0},
               .gaugeHeader = &throttleHeader,
               .nextElements = kBackgroundChildren,
               .imageFlags = 0x1},
};

SliderElement levers[kLeverCount] = {
    LeverSlider(0, kLeverChildren[0]), LeverSlider(1, kLeverChildren[1]),
    LeverSlider(2, kLeverChildren[2]), LeverSlider(3, kLeverChildren[3]),
    LeverSlider(4, kLeverChildren[4]), LeverSlider(5, nullptr),
};

// The number given to LeverArea and to MoveLever must agree on each line, or one lever's rectangle
// would move another. The two end records close the parent and then the list.
MOUSERECT leverAreas[kMouseRecordCount] = {
    {.type = MouseRectType::kParent, .box = {0, 0, 0, 0}, .cursor = MouseCursor::kNone},
    LeverArea(0, gauge::Guarded<&MoveLever<0>>),
    LeverArea(1, gauge::Guarded<&MoveLever<1>>),
    LeverArea(2, gauge::Guarded<&MoveLever<2>>),
    LeverArea(3, gauge::Guarded<&MoveLever<3>>),
    LeverArea(4, gauge::Guarded<&MoveLever<4>>),
    LeverArea(5, gauge::Guarded<&MoveLever<5>>),
    {.type = MouseRectType::kEndOfParent, .cursor = MouseCursor::kNone},
    {.type = MouseRectType::kEndOfList},
};

GaugeHeader throttleHeader =
    gauge::MakeGaugeHeader<standardGauge>("PMV_Vorn.tq", elementList, kGaugeWidthMm);

}  // namespace merrow::throttle

namespace merrow::gauge {

GaugeLinkage Linkage = OneGaugeLinkage(throttle::throttleHeader);

}  // namespace merrow::gauge
