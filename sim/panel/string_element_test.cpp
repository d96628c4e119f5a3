/*
 * Tests the text element with a callback that, like a module's, prints into its own record's
 * buffer. The fixture supplies a record with room for four characters and a fake host that holds
 * the variables' numbers. Each test installs the record before anything writes text, because until
 * then there is no buffer.
 */
#include "sim/panel/string_element.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "sim/panel/fake_element_host.h"

namespace merrow::sim::panel {
namespace {

gauge::StringElement* filled = nullptr;  // as a module's callback knows its own record

gauge::FLOAT64 MERROW_GAUGE_CALL FillsText(gauge::FLOAT64 first) {
  // The size passed is maxChars plus the terminator, so the print fills the buffer at most and
  // leaves the guard bytes alone.
  std::snprintf(filled->text, std::size_t{filled->maxChars} + 1, "%.0f", first);
  return 2.5;
}

class StringKindTest : public testing::Test {
 protected:
  StringKindTest() {
    string.header.kind = gauge::ElementKind::kString;
    string.maxChars = 4;
    // The callback receives just a number, so it finds the record through this pointer, set anew
    // for each test's fixture.
    filled = &string;
  }

  StringKind kind;
  FakeElementHost host;
  gauge::StringElement string;
  ElementState state;
};

TEST_F(StringKindTest, InstallGivesATextBufferOfItsLengthAndInitialisesItsVariables) {
  string.sourceVars[0].id = 0x17;
  kind.Install(string.header, &state, &host);
  ASSERT_NE(string.text, nullptr);
  EXPECT_EQ(string.text, state.text.data());
  // Four characters and a terminator; the guard bytes come on top.
  EXPECT_GE(state.text.size(), 5u);
  EXPECT_STREQ(string.text, "");
  EXPECT_NE(string.sourceVars[0].hostPointer, nullptr);
  // A variable given no id gets no host pointer.
  EXPECT_EQ(string.sourceVars[1].hostPointer, nullptr);
  kind.Install(string.header, nullptr, nullptr);
  EXPECT_EQ(string.text, nullptr);
}

TEST_F(StringKindTest, LooksUpItsVariablesAndCallsTheCallbackWithTheFirstValue) {
  string.sourceVars[0].id = 0x17;
  // The third variable is not passed to the callback but must be looked up all the same.
  string.sourceVars[2].id = 0x18;
  string.callback = FillsText;
  kind.Install(string.header, &state, &host);
  host.numbers[0x17] = 118;
  host.numbers[0x18] = 3;
  kind.Update(string.header, state, host);
  EXPECT_STREQ(string.text, "118");
  EXPECT_EQ(state.values[0], 2.5);
  EXPECT_EQ(string.sourceVars[2].value.number, 3.0);
  EXPECT_TRUE(host.problems.empty());
  host.numbers[0x17] = 1234567;  // seven characters into a buffer of five: cut by snprintf
  kind.Update(string.header, state, host);
  EXPECT_STREQ(string.text, "1234");
}

TEST_F(StringKindTest, IsDrawnInANonEmptyBoxAndReportsItsTextAndColour) {
  kind.Install(string.header, &state, &host);
  string.header.position = {3, 4};
  // The box has no size yet, and below one empty side is enough to prevent drawing.
  EXPECT_FALSE(kind.CanDraw(string.header, state));
  string.size = {20, 0};
  EXPECT_FALSE(kind.CanDraw(string.header, state));
  string.size = {20, 10};
  EXPECT_TRUE(kind.CanDraw(string.header, state));
  EXPECT_EQ(kind.Extent(string.header, state).x, 20);  // a string has no image to measure

  std::memset(string.text, 'A', 5);  // no end: the report stops at the buffer's 5 bytes
  string.foregroundColour = 0x0000FF;
  ElementReport report;
  kind.Describe(string.header, state, report);
  EXPECT_EQ(report.text, "AAAAA");
  // The single byte 0xC4 is Ä in Latin-1, and the JSON must hold the letter instead of the raw
  // byte.
  std::snprintf(string.text, 5, "%s", "\xC4");
  kind.Describe(string.header, state, report);
  EXPECT_EQ(StateFields(kind, report), R"({"text": "Ä", "colour": "0x0000FF"})");
}

}  // namespace
}  // namespace merrow::sim::panel
