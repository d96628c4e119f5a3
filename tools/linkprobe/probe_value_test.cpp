/*
 * Pins down linkprobe's conversions with literal bytes and texts: how values read are printed, how
 * values to write are encoded, and which names, numbers and lengths are refused. Refusals must
 * come as link::OffsetValueError, the type the command line tool catches. Offset parsing from the
 * link is covered here as well.
 */
#include "tools/linkprobe/probe_value.h"

#include <gtest/gtest.h>

namespace merrow::linkprobe {
namespace {

TEST(ProbeValueTest, ValuesPrintAsTheirTypeSays) {
  struct Case {
    const char* type;
    std::vector<std::uint8_t> bytes;
    const char* printed;
  };
  // Bytes are little-endian: FF FD is 0xFDFF, or 65023, which as s16 is 65023 - 65536 = -513. The
  // last two rows show that text ends at the first 0 byte, or at the end of the bytes when there
  // is none.
  const Case cases[] = {
      {"u32", {0x05, 0x00, 0x98, 0x19}, "0x19980005"},
      {"u16", {0x01, 0x00}, "0x0001"},
      {"u8", {0xFF}, "0xFF"},
      {"s16", {0xFF, 0xFD}, "-513"},
      {"s32", {0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
      {"f64", {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, "1.5"},
      {"hex", {0x12, 0x00, 0xAB}, "1200ab"},
      {"str", {'A', 'b', 0, 'x'}, "Ab"},
      {"str", {'N', 'o', 'Z'}, "NoZ"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatValue(c.type, c.bytes), c.printed) << c.type;
}

TEST(ProbeValueTest, WrittenValuesMustFitTheirType) {
  EXPECT_EQ(EncodeValue("u16", "65535"), (std::vector<std::uint8_t>{0xFF, 0xFF}));
  EXPECT_EQ(EncodeValue("s16", "-513"), (std::vector<std::uint8_t>{0xFF, 0xFD}));
  EXPECT_EQ(EncodeValue("u32", "0x19980005"), (std::vector<std::uint8_t>{5, 0, 0x98, 0x19}));
  EXPECT_EQ(EncodeValue("str", "Hi"), (std::vector<std::uint8_t>{'H', 'i', 0}));
  EXPECT_EQ(EncodeValue("hex", "00ff"), (std::vector<std::uint8_t>{0, 0xFF}));
  // Each row breaks one rule: 65536 and 32768 are one above the largest u16 and s16, -1 is below
  // the unsigned range, "12x" has a trailing letter, "abc" has an odd number of hex digits, and q8
  // is no type at all.
  for (const auto& [type, value] :
       std::vector<std::pair<const char*, const char*>>{{"u16", "65536"},
                                                        {"u8", "-1"},
                                                        {"s16", "32768"},
                                                        {"u32", "12x"},
                                                        {"hex", "abc"},
                                                        {"hex", "zz"},
                                                        {"f64", "one"},
                                                        {"q8", "1"}}) {
    EXPECT_THROW(EncodeValue(type, value), link::OffsetValueError) << type << " " << value;
  }
}

TEST(ProbeValueTest, ReadTypesAndOffsets) {
  EXPECT_EQ(ParseReadType("u32", "").sizeBytes, 4u);
  EXPECT_EQ(ParseReadType("str", "257").sizeBytes, 257u);
  // An empty length is an error only where a length is needed; the u32 case above passes with the
  // same empty text.
  EXPECT_THROW(ParseReadType("str", ""), link::OffsetValueError);
  EXPECT_THROW(ParseReadType("s8x", ""), link::OffsetValueError);
  EXPECT_EQ(link::ParseOffset("0x3304"), 0x3304u);
  // The same offset as 0x3304 in decimal: 3 * 4096 + 3 * 256 + 4 = 13060.
  EXPECT_EQ(link::ParseOffset("13060"), 13060u);
  EXPECT_THROW(link::ParseOffset("0x"), link::OffsetValueError);
  EXPECT_THROW(link::ParseOffset("-1"), link::OffsetValueError);
}

TEST(ProbeValueTest, OffersItsOwnTypesOnly) {
  EXPECT_THROW(ParseReadType("s8", ""), link::OffsetValueError);
  EXPECT_THROW(EncodeValue("s8", "1"), link::OffsetValueError);
  // The longest read is inclusive: 0x10000 is accepted and one byte more is refused.
  EXPECT_EQ(ParseReadType("hex", "0x10000").sizeBytes, 0x10000u);
  EXPECT_THROW(ParseReadType("hex", "0x10001"), link::OffsetValueError);
}

}  // namespace
}  // namespace merrow::linkprobe
