/*
 * Checks how offset values travel between typed text, numbers and raw little-endian bytes, and the
 * exact wording of each refusal. Type names go through FindOffsetValueType first, and the type it
 * gives then steers the encoding and decoding calls. Successful conversions are compared byte by
 * byte or number by number. Most refusals run through ErrorOf, which turns the exception into its
 * message, so a changed wording fails a test just as a changed result does.
 */
#include "link/offset_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/named_case.h"

namespace merrow::link {
namespace {

using test_support::PrintTo;
using Bytes = std::vector<std::uint8_t>;

// Runs the work and hands back the message of the OffsetValueError it throws. Work that throws
// nothing gives "(no error)", so a missing refusal shows up as a text mismatch. Exceptions of
// other types are not caught here and fail the test by themselves.
std::string ErrorOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const OffsetValueError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(OffsetValueTypeTest, NamesSizesAndTheUnknownTypeMessage) {
  EXPECT_EQ(FindOffsetValueType("u16").sizeBytes, 2u);
  EXPECT_EQ(FindOffsetValueType("s32").kind, OffsetValueKind::kSigned);
  EXPECT_EQ(FindOffsetValueType("f64").sizeBytes, 8u);
  EXPECT_EQ(FindOffsetValueType("str").sizeBytes, 0u);
  // The static_assert makes the lookup run at compile time, so it stops building if
  // FindOffsetValueType ceases to be usable in constant expressions.
  static_assert(FindOffsetValueType("hex").kind == OffsetValueKind::kHex);
  EXPECT_EQ(ErrorOf([] { FindOffsetValueType("u9"); }),
            "unknown type \"u9\" (u8 u16 u32 s8 s16 s32 f64 str hex)");
  // Type names are matched with regard to case: "U8" is as unknown as "u9".
  EXPECT_EQ(ErrorOf([] { FindOffsetValueType("U8"); }),
            "unknown type \"U8\" (u8 u16 u32 s8 s16 s32 f64 str hex)");
}

TEST(OffsetValueParseTest, NumbersAndOffsets) {
  EXPECT_EQ(ParseNumber("0x3304"), 0x3304u);
  EXPECT_EQ(ParseNumber("0X3304"), 0x3304u);
  EXPECT_EQ(ParseNumber("13060"), 13060u);
  EXPECT_EQ(ParseNumber("4294967295"), 0xFFFFFFFFu);
  EXPECT_EQ(ParseInteger("-0x10", -100, 100), -16);
  // The lowest 64-bit value has no positive counterpart: its magnitude, 9223372036854775808, is
  // one more than INT64_MAX. Parsing the digits as a signed number and negating afterwards would
  // overflow here.
  EXPECT_EQ(ParseInteger("-9223372036854775808", INT64_MIN, 0), INT64_MIN);
  EXPECT_EQ(ParseOffset("0xFFFFFFFF"), 0xFFFFFFFFu);
  // The second argument is the size of the offset space, not its last offset: with 0x10000, 0xFFFF
  // is the last one accepted and 0x10000 itself is refused further down.
  EXPECT_EQ(ParseOffset("0xFFFF", 0x10000), 0xFFFFu);

  EXPECT_EQ(ErrorOf([] { ParseNumber("0x"); }), "\"0x\" is not a number");
  EXPECT_EQ(ErrorOf([] { ParseNumber(""); }), "\"\" is not a number");
  EXPECT_EQ(ErrorOf([] { ParseNumber(" 5"); }), "\" 5\" is not a number");
  EXPECT_EQ(ErrorOf([] { ParseNumber("+5"); }), "\"+5\" is not a number");
  EXPECT_EQ(ErrorOf([] { ParseNumber("12z"); }), "\"12z\" is not a number");
  // A minus sign is valid syntax, so "-1" is reported as out of range, while the plus sign of "+5"
  // makes the text no number at all.
  EXPECT_EQ(ErrorOf([] { ParseNumber("-1"); }), "\"-1\" is out of range (0 to 4294967295)");
  EXPECT_EQ(ErrorOf([] { ParseNumber("0x100000000"); }),
            "\"0x100000000\" is out of range (0 to 4294967295)");
  // Twenty nines do not fit in 64 bits either, yet the message must still speak of the range and
  // not claim that the digits are no number.
  EXPECT_EQ(ErrorOf([] { ParseNumber("99999999999999999999"); }),
            "\"99999999999999999999\" is out of range (0 to 4294967295)");
  EXPECT_EQ(ErrorOf([] { ParseOffset("0x10000", 0x10000); }),
            "offset 0x10000 lies outside the offset space (0x0000 to 0xFFFF)");
  EXPECT_EQ(ErrorOf([] { ParseDecimal("nan"); }), "\"nan\" is not a decimal number");
  EXPECT_EQ(ErrorOf([] { ParseDecimal("1e999"); }), "\"1e999\" is not a decimal number");
}

struct EncodeCase {
  const char* name;
  const char* type;
  const char* text;
  Bytes bytes;
};

class EncodeOffsetValueTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeOffsetValueTest, GivesTheLittleEndianBytes) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(EncodeOffsetValue(FindOffsetValueType(c.type), c.text), c.bytes);
}

// Signed types also take hex as a bit pattern, so s16 accepts 0xFFFF although its largest value is
// 32767. A minus sign makes hex an ordinary negative number: -0x10 is 0xFFFFFFF0, stored as F0 FF
// FF FF. The double -1.5 is 0xBFF8000000000000, so its two non-zero bytes come last. Text keeps
// its spaces and gains a closing zero byte, which is why even the empty text encodes to one byte.
INSTANTIATE_TEST_SUITE_P(
    Types, EncodeOffsetValueTest,
    ::testing::Values(EncodeCase{"U8Max", "u8", "255", {0xFF}},
                      EncodeCase{"U16Hex", "u16", "0x1234", {0x34, 0x12}},
                      EncodeCase{"U32Max", "u32", "0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}},
                      EncodeCase{"S8Min", "s8", "-128", {0x80}},
                      EncodeCase{"S16HexBitPattern", "s16", "0xFFFF", {0xFF, 0xFF}},
                      EncodeCase{"S32NegativeHex", "s32", "-0x10", {0xF0, 0xFF, 0xFF, 0xFF}},
                      EncodeCase{"F64", "f64", "-1.5", {0, 0, 0, 0, 0, 0, 0xF8, 0xBF}},
                      EncodeCase{"StrAsItStands", "str", " a\xDF ", {' ', 'a', 0xDF, ' ', 0}},
                      EncodeCase{"StrEmpty", "str", "", {0}},
                      EncodeCase{"HexEitherCase", "hex", "0A0bFf", {0x0A, 0x0B, 0xFF}}),
    test_support::CaseName());

TEST(EncodeOffsetValueErrorTest, SaysWhatIsWrongWithTheValue) {
  const auto error = [](const char* type, const char* text) {
    return ErrorOf([&] { EncodeOffsetValue(FindOffsetValueType(type), text); });
  };
  EXPECT_EQ(error("u8", "256"), "\"256\" is out of range (0 to 255)");
  EXPECT_EQ(error("u16", "-1"), "\"-1\" is out of range (0 to 65535)");
  EXPECT_EQ(error("s8", "-129"), "\"-129\" is out of range (-128 to 127)");
  // Unsigned hex for a signed type is held to the range of its bit patterns, so the message names
  // 0 to 255 here, not the -128 to 127 of the decimal case above.
  EXPECT_EQ(error("s8", "0x100"), "\"0x100\" is out of range (0 to 255)");
  EXPECT_EQ(error("u32", "12z"), "\"12z\" is not a number");
  EXPECT_EQ(error("f64", "abc"), "\"abc\" is not a decimal number");
  EXPECT_EQ(error("hex", "123"), "\"123\" has an odd number of hex digits");
  EXPECT_EQ(error("hex", "12zz"), "\"12zz\" is not hex digits");
  EXPECT_EQ(error("hex", ""), "no hex digits");
}

TEST(DecodeOffsetValueTest, IntegersNumbersTextAndDigits) {
  const Bytes ffff = {0xFF, 0xFF};
  EXPECT_EQ(DecodeInteger(FindOffsetValueType("u16"), ffff), 65535);
  // The same two bytes read as 65535 for u16; only the type's kind decides whether the top bit
  // counts as a sign.
  EXPECT_EQ(DecodeInteger(FindOffsetValueType("s16"), ffff), -1);
  EXPECT_EQ(DecodeInteger(FindOffsetValueType("s32"), Bytes{0, 0, 0, 0x80}), INT32_MIN);
  EXPECT_EQ(DecodeInteger(FindOffsetValueType("u32"), Bytes{5, 0, 0x98, 0x19}), 0x19980005);
  EXPECT_EQ(DecodeNumber(FindOffsetValueType("s8"), Bytes{0x80}), -128.0);
  EXPECT_EQ(DecodeNumber(FindOffsetValueType("f64"), Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), 1.5);
  // Text ends at the first zero byte and whatever follows is dropped; the next case has no zero
  // and takes all its bytes.
  EXPECT_EQ(DecodeText(Bytes{'A', 'b', 0, 'x'}), "Ab");
  EXPECT_EQ(DecodeText(Bytes{'N', 'o', 0xDF}), "No\xDF");
  EXPECT_EQ(HexDigits(Bytes{0x12, 0x00, 0xAB}), "1200ab");
  EXPECT_EQ(HexDigits(Bytes{}), "");
  // The byte count must equal the type's size, so two bytes are refused for u32 and not padded to
  // four.
  EXPECT_EQ(ErrorOf([&] { DecodeInteger(FindOffsetValueType("u32"), ffff); }),
            "u32 takes 4 bytes, not 2");
  EXPECT_EQ(ErrorOf([&] { DecodeNumber(FindOffsetValueType("str"), ffff); }),
            "str is not a number type");
}

TEST(EncodeNumberTest, IntegerTypesHoldOnlyWholeNumbersInTheirRange) {
  const OffsetValueType& u16 = FindOffsetValueType("u16");
  const OffsetValueType& s8 = FindOffsetValueType("s8");
  EXPECT_EQ(EncodeNumber(u16, 65535), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(EncodeNumber(s8, -128), (Bytes{0x80}));
  EXPECT_EQ(EncodeNumber(FindOffsetValueType("f64"), 0.25), (Bytes{0, 0, 0, 0, 0, 0, 0xD0, 0x3F}));
  // One value for each way of not fitting u16: a fraction, below the range, one past 65535, and
  // NaN. NaN compares false with every bound, so a check that merely looks for values too low or
  // too high would let it through.
  for (const double refused : {0.25, -1.0, 65536.0, std::nan("")}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(HoldsNumber(u16, refused));
    EXPECT_THROW(EncodeNumber(u16, refused), OffsetValueError);
  }
  EXPECT_FALSE(HoldsNumber(s8, 128));
  EXPECT_EQ(ErrorOf([&] { EncodeNumber(u16, 0.5); }), "u16 cannot hold 0.5");
  EXPECT_EQ(ErrorOf([] { EncodeNumber(FindOffsetValueType("hex"), 1); }),
            "hex is not a number type");
}

}  // namespace
}  // namespace merrow::link
