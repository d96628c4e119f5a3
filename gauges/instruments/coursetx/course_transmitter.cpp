/*
 * Builds the records of a gauge that shows a course on a turning card and knob, and exports them
 * as the module's single gauge. The elements form a chain from the root face to the card to a
 * second face, which carries the index mark and the knob. Each needle owns a course variable, and
 * its callback turns that value into an angle by the functions of the logic header. No hook runs
 * before an update, and the mouse areas name key events instead of functions, so the callbacks are
 * the only code of its own that the gauge runs.
 */
#include "gauges/instruments/coursetx/course_transmitter.h"

#include "gauges/framework/gauge_routines.h"
#include "gauges/instruments/coursetx/course_transmitter_logic.h"

namespace merrow::coursetx {

using gauge::ElementHeader;
using gauge::ElementKind;
using gauge::FailureRecord;
using gauge::GaugeHeader;
using gauge::MODULE_VAR;
using gauge::MouseCursor;
using gauge::MOUSERECT;
using gauge::MouseRectType;
using gauge::NeedleElement;
using gauge::StandardGauge;
using gauge::StaticElement;

namespace {

constexpr std::uint32_t kStaticFlags = 0x4003;
constexpr std::uint32_t kNeedleFlags = 0x4001;
// Both needles take this as their position, so card and knob share one centre on the face.
constexpr gauge::PixelPoint kPivotOnFace{131, 136};
constexpr std::uint32_t kSpecialInstrumentation = 2;

// Each needle has its own empty list: the host may write into a list.
FailureRecord cardFailures[1] = {};
FailureRecord knobFailures[1] = {};

// The child lists end with null. They can name elements defined further down because the header
// declares those and only their addresses are needed here.
ElementHeader* const kFaceChildren[] = {&card.header, nullptr};
ElementHeader* const kCardChildren[] = {&faceOverCard.header, nullptr};
// Index mark and knob hang from the second face and not from the first, as otherwise that face
// would not lie beneath them.
ElementHeader* const kFaceOverCardChildren[] = {&indexMark.header, &knob.header, nullptr};

ElementHeader* elementList[] = {&face.header, nullptr};

StandardGauge standardGauge{&face, mouseRects, &courseTransmitterHeader};

// A course of 90 turns the card by -90.
gauge::FLOAT64 CardCallback(MODULE_VAR* var) {
  return CardAngle(var->value.number);
}

// A course of 10 turns the knob by -360, one full turn, while the card goes -10.
gauge::FLOAT64 KnobCallback(MODULE_VAR* var) {
  return KnobAngle(var->value.number);
}

// Used for both faces: the same bitmap at the same position, but separate records, since each
// needs its own child list.
constexpr StaticElement Face(ElementHeader* const* children) {
  return StaticElement{
      .header = {.kind = ElementKind::kStatic,
                 .resourceId = kFaceBitmap,
                 .position = {0, 0},
                 .gaugeHeader = &courseTransmitterHeader,
                 .nextElements = children,
                 .imageFlags = kStaticFlags},
  };
}

// The callback is the variable form, in the slot that takes the needle's module variable.
constexpr NeedleElement Needle(std::int32_t bitmap, gauge::PixelPoint pivot,
                               gauge::PixelPoint axisPoint, gauge::ElementCallback callback,
                               ElementHeader* const* children, FailureRecord* failures) {
  // Members left out here, such as valueCallback, are value-initialized and so stay null, which
  // leaves varCallback as the one source of the angle.
  return NeedleElement{
      .header = {.kind = ElementKind::kNeedle,
                 .resourceId = bitmap,
                 .position = kPivotOnFace,
                 .ofs = pivot,
                 .gaugeHeader = &courseTransmitterHeader,
                 .nextElements = children,
                 .failures = failures,
                 .imageFlags = kNeedleFlags,
                 .specialFlags = kSpecialInstrumentation},
      .sourceVar = {.id = kCourseToken},
      .varCallback = callback,
      .axisPoint = axisPoint,
      .table = nullptr,
      .tableCount = 0,
      .maxDegreesPerTick = 0,
  };
}

constexpr MOUSERECT Button(const CourseButton& button) {
  return MOUSERECT{.type = MouseRectType::kChild,
                   .box = button.box,
                   .cursor = button.cursor,
                   .helpId = 0,
                   .mouseFlags = kButtonMouseFlags,
                   .eventId = button.eventId,
                   .function = nullptr};
}

}  // namespace

StaticElement face = Face(kFaceChildren);

NeedleElement card = Needle(kCardBitmap, {110, 110}, {110, 1}, gauge::Guarded<&CardCallback>,
                            kCardChildren, cardFailures);

StaticElement faceOverCard = Face(kFaceOverCardChildren);

StaticElement indexMark{
    .header = {.kind = ElementKind::kStatic,
               .resourceId = kIndexBitmap,
               .position = {123, 5},
               .gaugeHeader = &courseTransmitterHeader,
               .imageFlags = kStaticFlags},
};

NeedleElement knob =
    Needle(kKnobBitmap, {21, 23}, {124, 79}, gauge::Guarded<&KnobCallback>, nullptr, knobFailures);

// Each kParent needs its own kEndOfParent, hence two in a row before the end of the list. The
// button boxes count from the inner parent's corner: x 140 inside an area that starts at x 10 is x
// 150 on the face. A further button also needs a larger kMouseRectCount.
MOUSERECT mouseRects[kMouseRectCount] = {
    {.type = MouseRectType::kParent,
     .box = {0, 0, 0, 0},
     .cursor = MouseCursor::kNone,
     .helpId = 0xa037},
    {.type = MouseRectType::kParent, .box = kButtonsArea, .cursor = MouseCursor::kNone},
    Button(kCourseButtons[0]),
    Button(kCourseButtons[1]),
    {.type = MouseRectType::kEndOfParent, .cursor = MouseCursor::kNone},
    {.type = MouseRectType::kEndOfParent, .cursor = MouseCursor::kNone},
    {.type = MouseRectType::kEndOfList},
};

GaugeHeader courseTransmitterHeader =
    gauge::MakeGaugeHeader<standardGauge>(kGaugeName, elementList, 59);

}  // namespace merrow::coursetx

namespace merrow::gauge {

// Each gauge module defines this same symbol, so the sources of two gauges cannot be linked into
// one binary.
GaugeLinkage Linkage = OneGaugeLinkage(coursetx::courseTransmitterHeader);

}  // namespace merrow::gauge
