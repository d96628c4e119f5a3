/*
 * Checks the conversions between Windows-1252 and UTF-8 both ways: a round trip over the bytes 1
 * to 255, single code points, known strings, and input that has no counterpart and must become
 * question marks.
 */
#include "platform/cp1252_utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace merrow::platform {
namespace {

TEST(Cp1252Utf8, EveryByteRoundTrips) {
  std::string everyByte;
  for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  // Bytes undefined in cp1252, such as 0x81, survive because they travel as the control character
  // of the same number.
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(everyByte)), everyByte);
}

TEST(Cp1252Utf8, EachByteStandsForItsCodePoint) {
  EXPECT_EQ(Cp1252CodePoint('A'), U'A');
  EXPECT_EQ(Cp1252CodePoint('\xDF'), U'\u00DF');
  EXPECT_EQ(Cp1252CodePoint('\x80'), U'\u20AC');
  EXPECT_EQ(Cp1252CodePoint('\xB0'), U'\u00B0');
  EXPECT_EQ(Cp1252CodePoint('\x9F'), U'\u0178');
  EXPECT_EQ(Cp1252CodePoint('\x8D'), U'\u008D');  // undefined in cp1252: the control character
  EXPECT_EQ(Cp1252CodePoint('\xFF'), U'\u00FF');
}

TEST(Cp1252Utf8, ConvertsTheCodePagesOwnCharacters) {
  // The literals are split because a hex escape swallows the hex digits after it: "\xDF2" would be
  // one escape, too large for a char.
  EXPECT_EQ(Cp1252ToUtf8("Fernkomp\xDF"
                         "2"),
            "Fernkomp\xC3\x9F"
            "2");
  EXPECT_EQ(Cp1252ToUtf8("\x80\x9F\xA0\xFF"), "\xE2\x82\xAC\xC5\xB8\xC2\xA0\xC3\xBF");
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xC2\x81");
  EXPECT_EQ(Utf8ToCp1252("\xE2\x80\x9E"
                         "a\xE2\x80\x9C"),
            "\x84"
            "a\x93");
}

TEST(Cp1252Utf8, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xBD"), "?");        // a character cp1252 lacks
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80!"), "?!");  // outside the basic plane
  // Byte 0x80 is the euro sign, so U+0080 has no byte to go to, while U+0081 has one.
  EXPECT_EQ(Utf8ToCp1252("\xC2\x80"), "?");            // a C1 control cp1252 lacks
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");              // cut short
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"
                         "b"),
            "?b");  // overlong
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"
                         "c"),
            "?c");                             // a surrogate
  // The two bytes share one mark, they do not get one each.
  EXPECT_EQ(Utf8ToCp1252("\x9F\x9Fz"), "?z");  // stray continuation bytes
}

}  // namespace
}  // namespace merrow::platform
