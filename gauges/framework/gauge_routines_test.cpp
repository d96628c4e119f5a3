#include "gauges/framework/gauge_routines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "gauges/framework/recording_services.h"

namespace merrow::gauge {
namespace {

using platform::X87Precision;
using ::testing::Each;
using ::testing::ElementsAre;

// Declared ahead because the two refer to each other: testGauge holds the header's address, and
// the header is built from routines that take testGauge as a template argument.
extern GaugeHeader testHeader;

StaticElement root{.header = {.kind = ElementKind::kStatic, .resourceId = 1000}};
ElementHeader* elementList[] = {&root.header, nullptr};
StandardGauge testGauge{&root, nullptr, &testHeader};

std::vector<X87Precision> seen;

void Mark(const char* what) {
  // Needs a live RecordingServices, as the name goes to the current one.
  seen.push_back(platform::CurrentX87Precision());
  RecordingServices::Current()->Record(what, {});
}

struct TestHooks {
  static void AfterInstall() { Mark("after install"); }
  static void BeforeUpdate() { Mark("before update"); }
  static void BeforeKill() { Mark("before kill"); }
};

GaugeHeader testHeader = MakeGaugeHeader<testGauge, TestHooks>("test", elementList, 12);

FLOAT64 Halved(MODULE_VAR* var) {
  Mark("callback");
  return var->value.number / 2;
}

std::int32_t Pressed(PixelPoint* point, std::uint32_t flags) {
  Mark("mouse");
  return point->x + static_cast<std::int32_t>(flags);
}

TEST(GaugeRoutines, TheHeaderCallsTheHooksAroundTheStandardRoutines) {
  RecordingServices services;
  EXPECT_EQ(testHeader.name, std::string("test"));
  EXPECT_EQ(testHeader.sizeXmm, 12u);
  EXPECT_EQ(testHeader.elementList, elementList);
  testHeader.query();
  testHeader.install(nullptr);
  testHeader.initialize();
  testHeader.update();
  testHeader.generate(0);
  testHeader.draw();
  testHeader.kill();
  EXPECT_THAT(services.Names(),
              ElementsAre("element_list_query", "element_list_install", "after install",
                          "element_list_initialize", "before update", "element_list_update",
                          "element_list_generate", "element_list_plot", "before kill",
                          "element_list_kill"));
}

TEST(GaugeRoutines, EveryEntryComputesWithEightByteDoublesAndGivesTheHostItsWordBack) {
  RecordingServices services;
  services.onElementListInstall = [](ElementHeader*) { Mark("install service"); };
  services.onLookupVar = [](MODULE_VAR*) { Mark("lookup service"); };
  const ElementCallback callback = Guarded<&Halved>;
  const MouseFunction mouse = Guarded<&Pressed>;
  const std::uint16_t ownWord = platform::X87ControlWord();
  // One precision below 53 bits and one above, so an entry that left the unit alone would show up
  // in seen.
  for (const X87Precision host : {X87Precision::Single24, X87Precision::Extended64}) {
    seen.clear();
    platform::SetX87Precision(host);
    const std::uint16_t hostWord = platform::X87ControlWord();
    testHeader.install(nullptr);
    testHeader.update();
    testHeader.kill();
    MODULE_VAR var{.id = 1, .value = {.number = 3.0}};
    lookup_var(&var);
    const FLOAT64 half = callback(&var);
    PixelPoint point{4, 5};
    const std::int32_t pressed = mouse(&point, 2);
    const std::uint16_t after = platform::X87ControlWord();
    // The test's own word goes back before the checks, so they do not run at the changed
    // precision.
    platform::SetX87ControlWord(ownWord);
    EXPECT_EQ(after, hostWord);
    EXPECT_EQ(half, 1.5);
    EXPECT_EQ(pressed, 6);
    seen.erase(seen.begin() + 4);  // the lookup outside any entry runs at the host's precision
    // Seven marks were made: install service, after install, before update, before kill, lookup
    // service, callback and mouse. Without index 4, the lookup, six remain.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_THAT(seen, Each(X87Precision::Double53));
  }
}

}  // namespace
}  // namespace merrow::gauge
