#include "link/answers.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/little_endian.h"

namespace merrow::link {
namespace {

TEST(CopyAnswersTest, WalkCopiesReadsStepsOverWritesAndStopsAtTheTerminator) {
  std::vector<std::uint8_t> view(128, 0xAA);
  DestinationTable destinations;
  std::uint16_t first = 0;
  std::uint8_t second[3] = {};
  // The header writer returns the place where the record's data begins, so each next record starts
  // after the data just filled in.
  std::uint8_t* at = PutReadHeader(view.data(), 0x10, 2, *destinations.Add(&first, 2));
  at[0] = 0x34;
  at[1] = 0x12;
  at = PutWriteHeader(at + 2, 0x20, 1);
  at[0] = 0x99;
  at = PutReadHeader(at + 1, 0x30, 3, *destinations.Add(second, 3));
  at[0] = 1;
  at[1] = 2;
  at[2] = 3;
  PutTerminator(at + 3);
  EXPECT_EQ(CopyAnswers(view.data(), view.size(), destinations), AnswerEnd::kComplete);
  EXPECT_EQ(first, 0x1234);
  EXPECT_EQ(second[2], 3);
}

TEST(CopyAnswersTest, OnlyTheLow16BitsOfTheKindCount) {
  std::vector<std::uint8_t> view(64, 0);
  DestinationTable destinations;
  std::uint8_t byte = 0;
  std::uint8_t* at = PutReadHeader(view.data(), 0, 1, *destinations.Add(&byte, 1));
  formats::StoreU32(0x00070001, view.data());
  at[0] = 0x42;
  EXPECT_EQ(CopyAnswers(view.data(), view.size(), destinations), AnswerEnd::kComplete);
  EXPECT_EQ(byte, 0x42);
  formats::StoreU32(3, view.data());
  EXPECT_EQ(CopyAnswers(view.data(), view.size(), destinations), AnswerEnd::kUnknownKind);
}

TEST(CopyAnswersTest, ASizeThatRunsPastTheViewStopsTheWalkBeforeCopying) {
  std::vector<std::uint8_t> view(64, 0);
  DestinationTable destinations;
  std::uint8_t byte = 0x11;
  // The queued size is 1000 as well, so the 64-byte view is what stops this read.
  PutReadHeader(view.data(), 0, 1000, *destinations.Add(&byte, 1000));
  EXPECT_EQ(CopyAnswers(view.data(), view.size(), destinations), AnswerEnd::kOverrun);
  EXPECT_EQ(byte, 0x11);
  // The buffer ends right after the read's 4 data bytes, leaving no room for a terminator.
  std::vector<std::uint8_t> noTerminator(16 + 4, 0);
  destinations.Clear();
  PutReadHeader(noTerminator.data(), 0, 4, *destinations.Add(nullptr, 4));
  EXPECT_EQ(CopyAnswers(noTerminator.data(), noTerminator.size(), destinations),
            AnswerEnd::kOverrun);
}

// The first read is valid in both cases, yet stays at 0x11, because the second is found wrong
// before any copying starts.
TEST(CopyAnswersTest, AReadTheClientNeverQueuedSoCopiesNothing) {
  std::uint8_t first = 0x11;
  std::uint8_t second = 0x22;
  struct Case {
    const char* what;
    std::uint32_t secondSize;
    bool secondField;  // the second record carries the field the table gave it
  };
  for (const Case& c : {Case{"a larger size", 2, true}, Case{"another field", 1, false}}) {
    DestinationTable destinations;
    std::vector<std::uint8_t> view(64, 0x77);
    std::uint8_t* at = PutReadHeader(view.data(), 0, 1, *destinations.Add(&first, 1)) + 1;
    const std::uint32_t secondField = *destinations.Add(&second, 1);
    at = PutReadHeader(at, 0, c.secondSize, c.secondField ? secondField : secondField + 7);
    PutTerminator(at + c.secondSize);
    EXPECT_EQ(CopyAnswers(view.data(), view.size(), destinations), AnswerEnd::kNotAsked) << c.what;
    EXPECT_EQ(first, 0x11) << c.what;
    EXPECT_EQ(second, 0x22) << c.what;
  }
  // With nothing queued, even the first read has no counterpart.
  DestinationTable none;
  std::vector<std::uint8_t> view(64, 0);
  PutReadHeader(view.data(), 0, 1, 1);
  EXPECT_EQ(CopyAnswers(view.data(), view.size(), none), AnswerEnd::kNotAsked);
}

}  // namespace
}  // namespace merrow::link
