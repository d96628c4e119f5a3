/*
 * Checks the course transmitter's records and routines from outside, and checks that its mouse
 * list agrees with the hit test in the logic header. The record tests walk from the exported
 * linkage to the header, the element tree, the needles and the mouse list, and compare each with
 * literal values. The needle callbacks are called directly with a variable made in the test. The
 * last test runs the gauge's life from moduleInit to moduleDeinit against a RecordingServices and
 * compares the calls in order.
 */
#include "gauges/instruments/coursetx/course_transmitter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gauges/framework/recording_services.h"
#include "gauges/instruments/coursetx/course_transmitter_logic.h"

namespace merrow::coursetx {
namespace {

using gauge::Arg;
using gauge::ElementHeader;
using gauge::ServiceCall;
using ::testing::ElementsAre;

// The name is checked byte by byte, because its one character outside ASCII must be the single
// byte 0xDF and not a two-byte UTF-8 sequence.
TEST(CourseTransmitter, ExportsOneGaugeNamedInWindows1252) {
  const gauge::GaugeLinkage& linkage = gauge::Linkage;
  EXPECT_EQ(linkage.moduleId, 0x13u);
  EXPECT_NE(linkage.moduleInit, nullptr);
  EXPECT_NE(linkage.moduleDeinit, nullptr);
  ASSERT_EQ(linkage.gauges[0], &courseTransmitterHeader);
  EXPECT_EQ(linkage.gauges[1], nullptr);

  const gauge::GaugeHeader& header = courseTransmitterHeader;
  EXPECT_EQ(header.version, 0x262u);
  // Written as single characters, so that the 2 after \xDF cannot be read as a further digit of
  // the hex escape.
  const char name[] = {'B', 'E',    'L', 'D', 'R', 'A', '.', 'F', 'e', 'r', 'n', 'k', 'o', 'm', 'p',
                       'a', '\xDF', '2', '.', 'K', 'u', 'r', 's', 'g', 'e', 'b', 'e', 'r', '\0'};
  // The length must be right before the bytes are compared: memcmp reads 29 bytes, the 28 of the
  // name and its terminating null.
  ASSERT_EQ(std::strlen(header.name), 28u);
  EXPECT_EQ(std::memcmp(header.name, name, sizeof name), 0);
  EXPECT_EQ(header.sizeXmm, 59u);
  ASSERT_EQ(header.elementList[0], &face.header);
  EXPECT_EQ(header.elementList[1], nullptr) << "{root, NULL}";
}

// Collects an element's children up to the null that ends the list. An element without a list,
// such as the index mark or the knob, gives an empty vector just as an empty list would.
std::vector<const ElementHeader*> Children(const ElementHeader& element) {
  std::vector<const ElementHeader*> children;
  for (ElementHeader* const* next = element.nextElements; next != nullptr && *next != nullptr;
       ++next) {
    children.push_back(*next);
  }
  return children;
}

// The tree decides what covers what, so both the nesting and the order of siblings are compared:
// the card lies between the two faces, and the index mark comes before the knob.
TEST(CourseTransmitter, TheFaceIsDrawnAgainOverTheCardWithIndexAndKnobOnTop) {
  EXPECT_THAT(Children(face.header), ElementsAre(&card.header));
  EXPECT_THAT(Children(card.header), ElementsAre(&faceOverCard.header));
  EXPECT_THAT(Children(faceOverCard.header), ElementsAre(&indexMark.header, &knob.header));
  EXPECT_THAT(Children(indexMark.header), ElementsAre());
  EXPECT_THAT(Children(knob.header), ElementsAre());

  // The two rows with bitmap 4000 must agree in everything but the element, so that the second
  // face lies exactly over the first. The needles' position is the shared pivot and not a top left
  // corner.
  const struct {
    const ElementHeader* element;
    gauge::ElementKind kind;
    std::int32_t bitmap;
    gauge::PixelPoint position;
    std::uint32_t imageFlags;
  } elements[] = {
      {&face.header, gauge::ElementKind::kStatic, 4000, {0, 0}, 0x4003},
      {&card.header, gauge::ElementKind::kNeedle, 5000, {131, 136}, 0x4001},
      {&faceOverCard.header, gauge::ElementKind::kStatic, 4000, {0, 0}, 0x4003},
      {&indexMark.header, gauge::ElementKind::kStatic, 7000, {123, 5}, 0x4003},
      {&knob.header, gauge::ElementKind::kNeedle, 6000, {131, 136}, 0x4001},
  };
  for (const auto& e : elements) {
    SCOPED_TRACE(e.bitmap);
    EXPECT_EQ(e.element->kind, e.kind);
    EXPECT_EQ(e.element->resourceId, e.bitmap);
    EXPECT_EQ(e.element->position.x, e.position.x);
    EXPECT_EQ(e.element->position.y, e.position.y);
    EXPECT_EQ(e.element->imageFlags, e.imageFlags);
  }
  EXPECT_EQ(face.header.failures, nullptr);
  EXPECT_EQ(indexMark.header.failures, nullptr);
}

TEST(CourseTransmitter, BothNeedlesFollowTheCourseTokenThroughTheirCallbacks) {
  // The negative factors make both needles turn against the course, the knob 36 times as far as
  // the card.
  const struct {
    const gauge::NeedleElement* needle;
    gauge::PixelPoint pivot;
    gauge::PixelPoint axisPoint;
    double factor;
  } needles[] = {{&card, {110, 110}, {110, 1}, -1.0}, {&knob, {21, 23}, {124, 79}, -36.0}};
  for (const auto& n : needles) {
    SCOPED_TRACE(n.needle->header.resourceId);
    EXPECT_EQ(n.needle->sourceVar.id, 0x6bu);
    EXPECT_EQ(n.needle->header.ofs.x, n.pivot.x);
    EXPECT_EQ(n.needle->header.ofs.y, n.pivot.y);
    EXPECT_EQ(n.needle->axisPoint.x, n.axisPoint.x);
    EXPECT_EQ(n.needle->axisPoint.y, n.axisPoint.y);
    EXPECT_EQ(n.needle->table, nullptr);
    EXPECT_EQ(n.needle->tableCount, 0u);
    EXPECT_EQ(n.needle->maxDegreesPerTick, 0);
    EXPECT_EQ(n.needle->header.specialFlags, 2u);
    EXPECT_EQ(n.needle->valueCallback, nullptr) << "the variable form only";
    // The needles differ here from the static elements, which have a null list. A
    // value-initialized record has the key kEnd, so one such record is a complete, empty list.
    ASSERT_NE(n.needle->header.failures, nullptr) << "an empty list, not none";
    EXPECT_EQ(n.needle->header.failures[0].key, gauge::FailureKey::kEnd);
    ASSERT_NE(n.needle->varCallback, nullptr);
    // The angle is not folded into one circle: 271.5 must give -9774 for the knob. The fraction
    // also shows that the course is not rounded first.
    for (const double course : {0.0, 1.0, 90.0, 271.5}) {
      gauge::MODULE_VAR var{.id = 0x6b};
      var.value.number = course;
      EXPECT_DOUBLE_EQ(n.needle->varCallback(&var), n.factor * course) << course;
    }
  }
}

// The types are compared first, as the nesting rests on their order alone. The later checks then
// pick records by fixed index: 0 for the outer parent, 1 for the inner one, 2 and 3 for the
// buttons.
TEST(CourseTransmitter, MouseRectanglesNestTheButtonsThatRepeatWhileHeld) {
  using gauge::MouseRectType;
  const MouseRectType types[] = {MouseRectType::kParent,      MouseRectType::kParent,
                                 MouseRectType::kChild,       MouseRectType::kChild,
                                 MouseRectType::kEndOfParent, MouseRectType::kEndOfParent,
                                 MouseRectType::kEndOfList};
  for (std::size_t i = 0; i < kMouseRectCount; ++i) EXPECT_EQ(mouseRects[i].type, types[i]) << i;
  // The outer parent has no size of its own and carries the help id; the inner parent has the size
  // and no help id.
  const gauge::MOUSERECT& outer = mouseRects[0];
  EXPECT_EQ(outer.box.width, 0);
  EXPECT_EQ(outer.box.height, 0);
  EXPECT_EQ(outer.helpId, 0xa037u);
  const gauge::MOUSERECT& inner = mouseRects[1];
  EXPECT_EQ(inner.box.x, 10);
  EXPECT_EQ(inner.box.y, 100);
  EXPECT_EQ(inner.box.width, 250);
  EXPECT_EQ(inner.box.height, 80);
  EXPECT_EQ(inner.helpId, 0u);

  // Each button, placed on the face through its parent, is the area the logic finds there.
  const struct {
    gauge::PixelBox onFace;
    gauge::MouseCursor cursor;
    std::uint32_t eventId;
  } buttons[] = {{{150, 100, 100, 80}, gauge::MouseCursor::kDownArrow, 0x10158},
                 {{10, 100, 100, 80}, gauge::MouseCursor::kUpArrow, 0x10157}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // The first two records are the parents, so button i is record 2 + i.
    const gauge::MOUSERECT& child = mouseRects[2 + i];
    // A child's box counts from its parent's corner, so the two are added: 10 + 140 gives 150 for
    // the first button and 10 + 0 gives 10 for the second.
    EXPECT_EQ(inner.box.x + child.box.x, buttons[i].onFace.x);
    EXPECT_EQ(inner.box.y + child.box.y, buttons[i].onFace.y);
    EXPECT_EQ(child.box.width, buttons[i].onFace.width);
    EXPECT_EQ(child.box.height, buttons[i].onFace.height);
    EXPECT_EQ(child.cursor, buttons[i].cursor);
    EXPECT_EQ(child.eventId, buttons[i].eventId);
    EXPECT_EQ(child.mouseFlags, 0x20200000u) << "left click, repeated while held";
    EXPECT_EQ(child.function, nullptr);
    EXPECT_EQ(child.helpId, 0u);
    // The middle of each 100 by 80 button, (200, 140) and (60, 140), is looked up as a point on
    // the face. The function must find the same event that the mouse list sends there, which ties
    // the two descriptions together.
    const CourseButton* found =
        CourseButtonAt({buttons[i].onFace.x + 50, buttons[i].onFace.y + 40});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->eventId, child.eventId);
  }
}

// Unlike the gauges that fetch a variable in a hook, this one must make no lookup_var call of its
// own in an update.
TEST(CourseTransmitter, RoutinesFollowTheHostContract) {
  gauge::RecordingServices services;
  // The size comes back in the expected mouse_list_install call.
  services.rootImageSize = {269, 269};
  const std::uintptr_t root = Arg(&face.header);
  const std::uintptr_t rects = Arg(&mouseRects[0]);
  const std::uintptr_t header = Arg(&courseTransmitterHeader);
  const auto resources = reinterpret_cast<gauge::ResourceModule>(0x4000);

  // moduleInit and moduleDeinit enclose the gauge's routines and must reach no service themselves:
  // the expected list has no entry for either.
  gauge::Linkage.moduleInit();
  courseTransmitterHeader.query();
  courseTransmitterHeader.install(resources);
  courseTransmitterHeader.initialize();
  courseTransmitterHeader.update();
  courseTransmitterHeader.generate(1);
  courseTransmitterHeader.draw();
  courseTransmitterHeader.kill();
  gauge::Linkage.moduleDeinit();

  // Taking down mirrors setting up: the mouse areas are unregistered before the elements they
  // belong to are killed. The argument 1 of generate must pass through unchanged.
  EXPECT_THAT(services.Calls(),
              ElementsAre(ServiceCall{"element_list_query", {root}},
                          ServiceCall{"element_list_install", {root, Arg(resources)}},
                          ServiceCall{"mouse_list_install", {rects, header, 269, 269}},
                          ServiceCall{"mouse_list_register", {rects, header}},
                          ServiceCall{"element_list_initialize", {root}},
                          ServiceCall{"element_list_update", {root}},
                          ServiceCall{"element_list_generate", {root, 1}},
                          ServiceCall{"element_list_plot", {root}},
                          ServiceCall{"mouse_list_unregister", {rects, header}},
                          ServiceCall{"element_list_kill", {root}}));
}

}  // namespace
}  // namespace merrow::coursetx
