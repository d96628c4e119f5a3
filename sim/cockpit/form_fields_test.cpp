/*
 * Pins how ParseFormFields reads well-formed text, odd but accepted pairs, and text it must
 * refuse.
 */
#include "sim/cockpit/form_fields.h"

#include <gtest/gtest.h>

namespace merrow::sim::cockpit {
namespace {

TEST(FormFieldsTest, DecodesPairsAsBrowsersEncodeThem) {
  // Covers a name without '=', an empty name and trailing '&'s. The expected literal is split
  // before the 2 because \x9F2 would be read as one longer escape.
  EXPECT_EQ(ParseFormFields("action=click&module=BELDRA.Fernkompa%C3%9F2&x=-1&y=2+3&flag&=v&&"),
            (RequestFields{{"action", "click"},
                           {"module",
                            "BELDRA.Fernkompa\xC3\x9F"
                            "2"},
                           {"x", "-1"},
                           {"y", "2 3"},
                           {"flag", ""},
                           {"", "v"}}));
  EXPECT_EQ(ParseFormFields(""), RequestFields{});
  // An encoded line feed is decoded like any other byte and stays inside the value.
  EXPECT_EQ(ParseFormFields("x=1%0Aquit"), (RequestFields{{"x", "1\nquit"}}));
}

TEST(FormFieldsTest, RefusesAFieldGivenTwiceAndBrokenEscapes) {
  // The escapes fail for having no digit, one digit or wrong digits, and the last one sits in a
  // name.
  for (const char* text : {"value=1&value=2", "a=%", "a=%4", "a=%zz", "%g1=2"}) {
    EXPECT_THROW(ParseFormFields(text), RequestError) << text;
  }
}

}  // namespace
}  // namespace merrow::sim::cockpit
