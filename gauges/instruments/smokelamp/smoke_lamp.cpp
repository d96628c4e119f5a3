/*
 * Shows a smoke lamp by laying a lit picture over a dark one and hiding or showing the lit one.
 * Before each update a hook looks up the smoke variable and rewrites the lit lamp's image flags;
 * the element list update that follows then works with them.
 */
#include "gauges/instruments/smokelamp/smoke_lamp.h"

#include "gauges/framework/gauge_routines.h"
#include "gauges/instruments/smokelamp/smoke_lamp_logic.h"

namespace merrow::smokelamp {

using gauge::ElementHeader;
using gauge::ElementKind;
using gauge::FailureAction;
using gauge::FailureKey;
using gauge::FailureRecord;
using gauge::GaugeHeader;
using gauge::IconElement;
using gauge::MODULE_VAR;
using gauge::StandardGauge;
using gauge::StaticElement;

namespace {

// The empty record ends the list.
FailureRecord litLampFailures[] = {
    {FailureKey::kElectrical, FailureAction::kDoNotDraw, 0},
    {},
};

ElementHeader* const kDarkLampChildren[] = {&litLamp.header, nullptr};

ElementHeader* elementList[] = {&darkLamp.header, nullptr};

// The null stands for the mouse list, as the lamp has no click areas.
StandardGauge standardGauge{&darkLamp, nullptr, &smokeLampHeader};

struct LampHooks {
  static void BeforeUpdate() {
    gauge::lookup_var(&smokeVar);
    // The current flags go in and come back, so only the hidden flag changes: at 0.0, 0x4003
    // becomes 0x40004003, and any other value brings 0x4003 back.
    litLamp.header.imageFlags = LitLampImageFlags(smokeVar.value.number, litLamp.header.imageFlags);
  }
};

}  // namespace

// With a single frame and no variable or callback, the icon cannot change its picture; the flags
// alone switch it.
IconElement litLamp{
    .header = {.kind = ElementKind::kIcon,
               .resourceId = kLitLampBitmap,
               .position = {0, 0},
               .gaugeHeader = &smokeLampHeader,
               .failures = litLampFailures,
               .imageFlags = 0x4003},
    .iconCount = 1,
};

StaticElement darkLamp{
    .header = {.kind = ElementKind::kStatic,
               .resourceId = kDarkLampBitmap,
               .position = {0, 0},
               .gaugeHeader = &smokeLampHeader,
               .nextElements = kDarkLampChildren,
               .imageFlags = 0x4001},
};

MODULE_VAR smokeVar{.id = kSmokeToken};

GaugeHeader smokeLampHeader = gauge::MakeGaugeHeader<standardGauge, LampHooks>(
    "KWO Aerobatics smoke indicator", elementList, 30);

}  // namespace merrow::smokelamp

namespace merrow::gauge {

GaugeLinkage Linkage = OneGaugeLinkage(smokelamp::smokeLampHeader);

}  // namespace merrow::gauge
