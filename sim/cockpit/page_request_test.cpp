/*
 * Tests the conversion of page fields into script lines, cursor points and picture numbers against
 * a fixed pair of loaded modules. A table of cases drives the three functions that make lines,
 * each case giving either the exact line or a refusal. The cursor and picture functions return
 * other types and have tests of their own, and the cursor test also compares the error texts word
 * for word.
 */
#include "sim/cockpit/page_request.h"

#include <gtest/gtest.h>

#include "tests/support/named_case.h"

namespace merrow::sim::cockpit {
namespace {

using test_support::PrintTo;

// The second name holds a sharp s as the single Windows-1252 byte DF. The literal is split after
// it because a hex escape takes every hex digit that follows and would swallow the 2. Only the
// names matter to the functions tested.
const std::vector<panel::PlacedModule> kModules = {{"kwo_smokelamp", "smoke", {0, 0}, {64, 64}},
                                                   {"BELDRA.Fernkompa\xDF"
                                                    "2.Kursgeber",
                                                    "course",
                                                    {64, 0},
                                                    {100, 100}}};

enum class Kind { kMouse, kVar, kFail };

struct RequestCase {
  const char* name;
  Kind kind;
  RequestFields fields;
  const char* line;  // null: refused
};

class PageRequestTest : public testing::TestWithParam<RequestCase> {};

TEST_P(PageRequestTest, MakesTheScriptLineOrRefuses) {
  const RequestCase& c = GetParam();
  // Wrapped in a lambda so that the call runs inside the EXPECT macro, which can then catch what
  // it throws. Every branch returns std::string, as the deduced return type requires.
  const auto make = [&c] {
    switch (c.kind) {
      case Kind::kMouse:
        return MouseLine(c.fields, kModules);
      case Kind::kVar:
        return VarLine(c.fields);
      case Kind::kFail:
        return FailLine(c.fields);
    }
    return std::string();
  };
  if (c.line == nullptr) {
    EXPECT_THROW(make(), RequestError);
  } else {
    EXPECT_EQ(make(), c.line);
  }
}

// The accepted cases fix the form of each line, and the one in UTF-8 and other case must come out
// in the loaded module's spelling and bytes. The refusals cover both the field names and the
// values. In "a second command in a field", x is "1\nquit", which would put "quit" on a script
// line of its own; the line end is not among the characters allowed for an integer, so no line is
// made. The blank in "1 2" is refused in the same way, as it would add a word.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageRequestTest,
    testing::Values(
        RequestCase{"click",
                    Kind::kMouse,
                    {{"action", "click"}, {"module", "kwo_smokelamp"}, {"x", "10"}, {"y", "-2"}},
                    "click kwo_smokelamp 10 -2"},
        RequestCase{"module name in utf8 and other case",
                    Kind::kMouse,
                    {{"action", "drag"},
                     {"module",
                      "beldra.fernkompa\xC3\x9F"
                      "2.kursgeber"},
                     {"x", "1"},
                     {"y", "2"}},
                    "drag BELDRA.Fernkompa\xDF"
                    "2.Kursgeber 1 2"},
        RequestCase{"hold",
                    Kind::kMouse,
                    {{"action", "hold"},
                     {"module", "kwo_smokelamp"},
                     {"x", "1"},
                     {"y", "2"},
                     {"repeats", "18"}},
                    "hold kwo_smokelamp 1 2 18"},
        RequestCase{"hold without repeats",
                    Kind::kMouse,
                    {{"action", "hold"}, {"module", "kwo_smokelamp"}, {"x", "1"}, {"y", "2"}},
                    nullptr},
        RequestCase{"unknown action",
                    Kind::kMouse,
                    {{"action", "quit"}, {"module", "kwo_smokelamp"}, {"x", "1"}, {"y", "2"}},
                    nullptr},
        RequestCase{"unknown module",
                    Kind::kMouse,
                    {{"action", "click"}, {"module", "other"}, {"x", "1"}, {"y", "2"}},
                    nullptr},
        RequestCase{
            "a second command in a field",
            Kind::kMouse,
            {{"action", "click"}, {"module", "kwo_smokelamp"}, {"x", "1\nquit"}, {"y", "2"}},
            nullptr},
        RequestCase{"coordinate not a number",
                    Kind::kMouse,
                    {{"action", "click"}, {"module", "kwo_smokelamp"}, {"x", "1 2"}, {"y", "2"}},
                    nullptr},
        RequestCase{
            "extra field",
            Kind::kMouse,
            {{"action", "click"}, {"module", "kwo_smokelamp"}, {"x", "1"}, {"y", "2"}, {"z", "3"}},
            nullptr},
        RequestCase{"var", Kind::kVar, {{"token", "0x0f"}, {"value", "1"}}, "var 0x0f 1"},
        RequestCase{
            "var bcd", Kind::kVar, {{"token", "0x17"}, {"value", "0x1830"}}, "var 0x17 0x1830"},
        RequestCase{"var empty value", Kind::kVar, {{"token", "0x0f"}, {"value", ""}}, nullptr},
        RequestCase{"var blank", Kind::kVar, {{"token", "0x0f"}, {"value", "1 2"}}, nullptr},
        RequestCase{"var without value", Kind::kVar, {{"token", "0x0f"}}, nullptr},
        RequestCase{"fail", Kind::kFail, {{"key", "5"}, {"on", "on"}}, "fail 5 on"},
        RequestCase{
            "fail neither on nor off", Kind::kFail, {{"key", "5"}, {"on", "yes"}}, nullptr}),
    test_support::CaseName());

TEST(CursorRequestTest, NamesTheLoadedModuleAndThePointOrSaysWhatIsWrong) {
  // A hold without repeats is refused by MouseLine but accepted here, because the action is
  // dropped before the fields are checked. The 32767 is the highest coordinate allowed.
  const CursorRequest asked = CursorRequestOf({{"action", "hold"},
                                               {"module",
                                                "Beldra.Fernkompa\xC3\x9F"
                                                "2.kursgeber"},
                                               {"x", "-3"},
                                               {"y", "32767"}},
                                              kModules);
  EXPECT_EQ(asked.module, kModules[1].name);
  EXPECT_EQ(asked.point.x, -3);
  EXPECT_EQ(asked.point.y, 32767);

  // Returns the message of the refusal, or a text no refusal has, so a call that wrongly succeeds
  // shows up as a plain mismatch. Any other exception type leaves the lambda and fails the test.
  const auto errorOf = [](const RequestFields& fields) {
    try {
      CursorRequestOf(fields, kModules);
    } catch (const RequestError& error) {
      return std::string(error.what());
    }
    return std::string("no RequestError");
  };
  EXPECT_EQ(errorOf({{"module", "kwo_smokelamp"}, {"x", "1"}}), "the field \"y\" is missing");
  // Repeats is unknown to a cursor request, even though a hold line needs it.
  EXPECT_EQ(errorOf({{"module", "kwo_smokelamp"}, {"x", "1"}, {"y", "2"}, {"repeats", "3"}}),
            "unknown field \"repeats\"");
  EXPECT_EQ(errorOf({{"module", "none"}, {"x", "1"}, {"y", "2"}}),
            "no module named \"none\" is loaded");
  EXPECT_EQ(errorOf({{"module", "kwo_smokelamp"}, {"x", "1 2"}, {"y", "2"}}),
            "the field \"x\" is malformed");
  // One past the highest coordinate: the characters are fine, so the text compared is the number
  // parser's own, carried over into a RequestError.
  EXPECT_EQ(errorOf({{"module", "kwo_smokelamp"}, {"x", "32768"}, {"y", "2"}}),
            "\"32768\" is out of range (-32768 to 32767)");
  // Made of allowed characters only, unlike "1 2" above, so it is the parser and not the character
  // check that refuses it.
  EXPECT_EQ(errorOf({{"module", "kwo_smokelamp"}, {"x", "1-"}, {"y", "2"}}),
            "\"1-\" is not a number");
}

TEST(ShownPictureTest, IsTheDecimalSinceFieldOrNone) {
  EXPECT_EQ(ShownPictureOf({}), std::nullopt);
  // Picture 0 is a real answer and must stay distinct from no field at all, which gives nullopt.
  EXPECT_EQ(ShownPictureOf({{"since", "0"}}), 0u);
  EXPECT_EQ(ShownPictureOf({{"since", "4294967295"}}), 4294967295u);
  // Refused at three different steps: 4294967296 is one past the 32-bit range, "-1", "0x10" and
  // the empty text fail the character check, and a frame field is unknown, alone or beside a good
  // since.
  for (const RequestFields& refused :
       {RequestFields{{"since", "4294967296"}}, RequestFields{{"since", "-1"}},
        RequestFields{{"since", "0x10"}}, RequestFields{{"since", ""}},
        RequestFields{{"frame", "3"}}, RequestFields{{"since", "3"}, {"frame", "3"}}}) {
    // Prints the value of the first field by name, which for the last case is frame's, as the map
    // is sorted.
    EXPECT_THROW(ShownPictureOf(refused), RequestError) << refused.begin()->second;
  }
}

}  // namespace
}  // namespace merrow::sim::cockpit
