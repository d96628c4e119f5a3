/*
 * Checks the string rules without drawing: one test runs Update with a callback that formats a
 * variable into the text, the other covers the box condition and the reported state.
 */
#include "sim/panel/string_element.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "sim/panel/fake_element_host.h"

namespace merrow::sim::panel {
namespace {

gauge::StringElement* filled = nullptr;  // as a module's callback knows its own record

gauge::FLOAT64 MERROW_GAUGE_CALL FillsText(gauge::MODULE_VAR* first) {
  std::snprintf(filled->text, sizeof filled->text, "%.0f", first->value.number);
  return 2.5;
}

TEST(StringKindTest, LooksUpItsVariablesAndLetsTheCallbackFillTheText) {
  StringKind kind;
  FakeElementHost host;
  gauge::StringElement string;
  string.header.kind = gauge::ElementKind::kString;
  string.sourceVars[0].id = 0x17;
  string.sourceVars[2].id = 0x18;
  string.callback = FillsText;
  // Must be set before Update: the callback is handed only the variables and finds the text buffer
  // through this pointer.
  filled = &string;
  host.numbers[0x17] = 118;
  host.numbers[0x18] = 3;
  kind.Update(string.header, host);
  EXPECT_STREQ(string.text, "118");
  EXPECT_EQ(string.value, 2.5);
  // The callback never reads the third variable, so its 3 shows that Update looks up the whole
  // array and not just the first entry.
  EXPECT_EQ(string.sourceVars[2].value.number, 3.0);
}

TEST(StringKindTest, IsDrawnInANonEmptyBoxAndReportsItsTextAndColour) {
  StringKind kind;
  gauge::StringElement string;
  string.header.kind = gauge::ElementKind::kString;
  string.header.position = {3, 4};
  EXPECT_FALSE(kind.CanDraw(string.header, {}));
  string.size = {20, 0};
  // A width of 20 is not enough while the height is 0; both sides must be positive.
  EXPECT_FALSE(kind.CanDraw(string.header, {}));
  string.size = {20, 10};
  EXPECT_TRUE(kind.CanDraw(string.header, {}));
  EXPECT_EQ(kind.Extent(string.header).x, 20);  // a string has no image to measure

  std::memset(string.text, 'A', sizeof string.text);  // no end: the report stops at 64 bytes
  string.foregroundColour = 0x0000FF;
  ElementReport report;
  kind.Describe(string.header, report);
  EXPECT_EQ(report.text, std::string(gauge::kStringTextBytes, 'A'));
  // The single byte 0xC4 has to appear as the letter Ä in the written state.
  std::snprintf(string.text, sizeof string.text, "%s", "\xC4");
  kind.Describe(string.header, report);
  EXPECT_EQ(StateFields(kind, report), R"({"text": "Ä", "colour": "0x0000FF"})");
}

}  // namespace
}  // namespace merrow::sim::panel
