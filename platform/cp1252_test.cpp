/*
 * Compares the upper-casing of all 256 bytes with a separately written expectation, then tries
 * whole texts, including empty ones and texts of unequal length.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace merrow::platform {
namespace {

// Going back to an unsigned byte keeps results from 0x80 up from turning negative where char is
// signed.
std::uint8_t Upper(int byte) {
  return static_cast<std::uint8_t>(ToUpperCp1252(static_cast<char>(byte)));
}

TEST(Cp1252, UpperCasesEveryByteAsTheCodePageDoes) {
  for (int byte = 0; byte < 256; ++byte) {
    int expected = byte;
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
      expected = byte - 0x20;
    }
    if (byte == 0x9A) expected = 0x8A;
    if (byte == 0x9C) expected = 0x8C;
    if (byte == 0x9E) expected = 0x8E;
    if (byte == 0xFF) expected = 0x9F;
    EXPECT_EQ(Upper(byte), expected) << "byte " << byte;
  }
}

TEST(Cp1252, UpperCasesAndComparesTexts) {
  // The literals are split because a hex escape takes in every hex digit that follows, so \xDF2
  // would be read as one escape.
  EXPECT_EQ(ToUpperCp1252("BELDRA.Fernkomp\xDF"
                          "2.Kursgeber\xFF\x9A"),
            "BELDRA.FERNKOMP\xDF"
            "2.KURSGEBER\x9F\x8A");
  EXPECT_EQ(ToUpperCp1252(""), "");

  EXPECT_TRUE(EqualsIgnoringCaseCp1252("FsasmLib:IPC", "FSASMLIB:IPC"));
  EXPECT_TRUE(EqualsIgnoringCaseCp1252("\xE4\xF6\xFC", "\xC4\xD6\xDC"));
  EXPECT_TRUE(EqualsIgnoringCaseCp1252("", ""));
  EXPECT_FALSE(EqualsIgnoringCaseCp1252("abc", "abd"));
  EXPECT_FALSE(EqualsIgnoringCaseCp1252("abc", "ab"));
  EXPECT_FALSE(EqualsIgnoringCaseCp1252("\xF7", "\xD7"));
  // The explicit length keeps the zero byte inside the text, which must not end the comparison.
  EXPECT_FALSE(EqualsIgnoringCaseCp1252(std::string_view("a\0b", 3), "a"));
}

}  // namespace
}  // namespace merrow::platform
