/*
 * Tests the mapping name, the record writers together with RecordWalker, and CheckRequest.
 * Requests are either laid down with the Put functions or spelled out as 32-bit words, which
 * allows cut and malformed ones. The walker cases compare both the way a walk ended and how many
 * records came before that.
 */
#include "link/protocol.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/little_endian.h"
#include "link/request_check.h"
#include "tests/support/named_case.h"

namespace merrow::link {
namespace {

using test_support::PrintTo;
using Bytes = std::vector<std::uint8_t>;

TEST(MappingNameTest, NumbersAreUpperCaseHexWithoutLeadingZeros) {
  EXPECT_EQ(MappingName(kMessageName, 0x1A4, 1), "FSASMLIB:IPC:1A4:1");
  EXPECT_EQ(MappingName(kBatchedMessageName, 0xABCDEF01, 0), "FsasmLib:IPC:ABCDEF01:0");
  EXPECT_EQ(MappingName(kMessageName, 0, 0x10), "FSASMLIB:IPC:0:10");
}

TEST(RecordWalkerTest, YieldsEachRecordWithItsFieldsThenTheTerminator) {
  // A read with 2 bytes of room, a write with 3 bytes of data and the terminator, 37 bytes in all.
  // The 0xAA fill is non-zero, so a terminator or header field that was not written would show.
  Bytes request(16 + 2 + 12 + 3 + 4, 0xAA);
  std::uint8_t* at = PutReadHeader(request.data(), 0x3304, 2, 0xDEADBEEF) + 2;
  at = PutWriteHeader(at, 0x0BDC, 3) + 3;
  PutTerminator(at);

  RecordWalker walker(request, KindField::kWhole);
  const std::optional<Record> read = walker.Next();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->kind, kReadKind);
  EXPECT_EQ(read->offset, 0x3304u);
  EXPECT_EQ(read->sizeBytes, 2u);
  EXPECT_EQ(read->destination, 0xDEADBEEFu);
  EXPECT_EQ(read->dataPosition, 16u);
  const std::optional<Record> write = walker.Next();
  ASSERT_TRUE(write);
  EXPECT_EQ(write->kind, kWriteKind);
  EXPECT_EQ(write->offset, 0x0BDCu);
  EXPECT_EQ(write->sizeBytes, 3u);
  EXPECT_EQ(write->destination, 0u);
  // The write header starts at 16 + 2 = 18, unaligned, and its data 12 bytes later.
  EXPECT_EQ(write->dataPosition, 18u + 12u);
  EXPECT_FALSE(walker.Next());
  EXPECT_EQ(walker.end(), WalkEnd::kTerminator);
  EXPECT_FALSE(walker.Next()) << "an ended walk stays ended";
}

// One request with the expected end of its walk; records counts those yielded before it.
struct WalkCase {
  const char* name;
  Bytes bytes;
  KindField kindField;
  WalkEnd end;
  std::size_t records;
};

Bytes U32s(std::initializer_list<std::uint32_t> values) {
  Bytes bytes;
  for (const std::uint32_t value : values) formats::AppendU32(bytes, value);
  return bytes;
}

class RecordWalkerEndTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(RecordWalkerEndTest, SaysHowTheWalkEnded) {
  const WalkCase& c = GetParam();
  RecordWalker walker(c.bytes, c.kindField);
  std::size_t records = 0;
  while (walker.Next()) ++records;
  EXPECT_EQ(walker.end(), c.end);
  EXPECT_EQ(records, c.records);
}

// WriteDataCut has 16 bytes: the header takes 12 and leaves 4 for a size of 8. In NoTerminator the
// 7 is the write's data, so one record passes and no bytes remain for a kind. 0x10001 masked to 16
// bits is 1, a read, and 0x70000 is 0, a terminator.
INSTANTIATE_TEST_SUITE_P(
    Ends, RecordWalkerEndTest,
    ::testing::Values(
        WalkCase{"Empty", {}, KindField::kWhole, WalkEnd::kOverrun, 0},
        WalkCase{"TerminatorCut", {0, 0, 0}, KindField::kWhole, WalkEnd::kOverrun, 0},
        WalkCase{"OnlyATerminator", U32s({0}), KindField::kWhole, WalkEnd::kTerminator, 0},
        WalkCase{"ReadHeaderCut", U32s({1, 0, 0}), KindField::kWhole, WalkEnd::kOverrun, 0},
        WalkCase{"WriteDataCut", U32s({2, 0, 8, 0}), KindField::kWhole, WalkEnd::kOverrun, 0},
        WalkCase{"SizeNear2To32", U32s({2, 0, 0xFFFFFFFC, 0}), KindField::kWhole, WalkEnd::kOverrun,
                 0},
        WalkCase{"NoTerminator", U32s({2, 0, 4, 7}), KindField::kWhole, WalkEnd::kOverrun, 1},
        WalkCase{"Kind3", U32s({2, 0, 0, 3, 0}), KindField::kWhole, WalkEnd::kUnknownKind, 1},
        WalkCase{"HighBitsMakeAnUnknownKindWhole", U32s({0x10001, 0, 0, 0, 0}), KindField::kWhole,
                 WalkEnd::kUnknownKind, 0},
        WalkCase{"HighBitsAreIgnoredInTheLow16", U32s({0x10001, 0, 0, 0, 0}), KindField::kLow16Bits,
                 WalkEnd::kTerminator, 1},
        WalkCase{"HighBitsOfATerminatorInTheLow16", U32s({0x70000}), KindField::kLow16Bits,
                 WalkEnd::kTerminator, 0}),
    test_support::CaseName());

// The write takes 13 bytes, so the read behind it is unaligned. That read covers 0xFFFF and
// 0x10000, one byte too far for a space of 0x10000 but just inside 0x10001. Its zeros serve as 2
// bytes of room, the terminator and 2 spare bytes.
TEST(RequestCheckTest, KeepsTheRecordsInFrontOfTheOneThatFailed) {
  Bytes request = U32s({2, 0x0100, 1});
  request.push_back(0x42);
  const Bytes bad = U32s({1, 0xFFFF, 2, 0, 0, 0});
  request.insert(request.end(), bad.begin(), bad.end());
  const CheckedRequest checked = CheckRequest(request, 0x10000);
  EXPECT_FALSE(checked.wellFormed);
  ASSERT_EQ(checked.records.size(), 1u);
  EXPECT_EQ(checked.records[0].offset, 0x0100u);
  EXPECT_TRUE(CheckRequest(request, 0x10001).wellFormed);
}

// All three reads have size 0, so the offset alone decides: even an empty range must start below
// the end of the space.
TEST(RequestCheckTest, TheOffsetSpaceEndsTheRanges) {
  EXPECT_TRUE(CheckRequest(U32s({1, 0xFFFC, 0, 0, 0}), 0x10000).wellFormed);
  EXPECT_FALSE(CheckRequest(U32s({1, 0x10000, 0, 0, 0}), 0x10000).wellFormed);
  EXPECT_FALSE(CheckRequest(U32s({1, 0xFFFFFFFF, 0, 0, 0}), 0x10000).wellFormed);
}

}  // namespace
}  // namespace merrow::link
