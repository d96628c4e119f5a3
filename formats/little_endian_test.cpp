/*
 * Checks the little-endian helpers: values appended to a vector and to a text must give the same
 * bytes, the loads must read those bytes back with their sign kept, and the bounded reads must
 * refuse a value that runs past the end.
 */
#include "formats/little_endian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace merrow::formats {
namespace {

TEST(LittleEndian, AppendsLowByteFirstToVectorsAndTexts) {
  std::vector<std::uint8_t> bytes;
  AppendU16(bytes, 0xBEEF);
  AppendU32(bytes, 0x80000001u);
  AppendLittleEndian(bytes, 0x0102030405060708u, 8);
  std::string text;
  AppendU16(text, 0xBEEF);
  AppendU32(text, 0x80000001u);
  AppendLittleEndian(text, 0x0102030405060708u, 8);
  // 0xBEEF fills bytes 0 and 1, 0x80000001 bytes 2 to 5 and the 64-bit value bytes 6 to 13, so the
  // loads below start at 0, 2 and 6.
  const std::vector<std::uint8_t> expected = {0xEF, 0xBE, 0x01, 0x00, 0x00, 0x80, 0x08,
                                              0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(std::vector<std::uint8_t>(text.begin(), text.end()), expected);
  EXPECT_EQ(LoadU16(bytes.data()), 0xBEEF);
  EXPECT_EQ(LoadU32(bytes.data() + 2), 0x80000001u);
  EXPECT_EQ(LoadLittleEndian(bytes.data() + 6, 8), 0x0102030405060708u);
}

TEST(LittleEndian, SignedLoadsKeepTheSign) {
  const std::uint8_t bytes[] = {0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(LoadS16(bytes), -2);
  EXPECT_EQ(LoadS32(bytes), -2);
  const std::uint8_t positive[] = {0xFF, 0x7F, 0x00, 0x00};
  EXPECT_EQ(LoadS16(positive), 32767);
  EXPECT_EQ(LoadS32(positive), 32767);
}

TEST(LittleEndian, BoundedReadsRefuseValuesThatRunPastTheEnd) {
  const std::string text("\x01\x02\x03\x04\x05", 5);
  const std::span<const std::uint8_t> bytes = BytesOf(text);
  std::uint16_t u16 = 0;
  std::uint32_t u32 = 0;
  EXPECT_TRUE(ReadU16(bytes, 3, u16));
  EXPECT_EQ(u16, 0x0504);
  EXPECT_TRUE(ReadU32(bytes, 1, u32));
  EXPECT_EQ(u32, 0x05040302u);
  // Position 4 is inside the five bytes but leaves one byte, too few for two.
  EXPECT_FALSE(ReadU16(bytes, 4, u16));
  EXPECT_FALSE(ReadU32(bytes, 2, u32));
  EXPECT_FALSE(ReadU16(bytes, 6, u16)) << "past the end";
  // Adding 4 to this position would wrap to 3 and seem to fit.
  EXPECT_FALSE(ReadU32(bytes, static_cast<std::size_t>(-1), u32)) << "no wrap-around";
  EXPECT_EQ(u16, 0x0504) << "a refused read leaves the value";
}

}  // namespace
}  // namespace merrow::formats
