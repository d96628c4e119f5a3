#include "link/answers.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/little_endian.h"

namespace merrow::link {
namespace {

TEST(CopyAnswersTest, WalkCopiesReadsStepsOverWritesAndStopsAtTheTerminator) {
  std::vector<std::uint8_t> view(128, 0xAA);
  DestinationTable destinations;
  std::uint16_t first = 0;
  std::uint8_t second[3] = {};
  std::uint8_t* at = PutReadHeader(view.data(), 0x10, 2, destinations.Encode(&first));
  at[0] = 0x34;
  at[1] = 0x12;
  at = PutWriteHeader(at + 2, 0x20, 1);
  at[0] = 0x99;
  at = PutReadHeader(at + 1, 0x30, 3, destinations.Encode(second));
  at[0] = 1;
  at[1] = 2;
  at[2] = 3;
  PutTerminator(at + 3);
  EXPECT_EQ(CopyAnswers(view.data(), view.size(), destinations), WalkEnd::kTerminator);
  EXPECT_EQ(first, 0x1234);
  EXPECT_EQ(second[2], 3);
}

TEST(CopyAnswersTest, OnlyTheLow16BitsOfTheKindCount) {
  std::vector<std::uint8_t> view(64, 0);
  DestinationTable destinations;
  std::uint8_t byte = 0;
  std::uint8_t* at = PutReadHeader(view.data(), 0, 1, destinations.Encode(&byte));
  platform::StoreU32(0x00070001, view.data());
  at[0] = 0x42;
  EXPECT_EQ(CopyAnswers(view.data(), view.size(), destinations), WalkEnd::kTerminator);
  EXPECT_EQ(byte, 0x42);
  platform::StoreU32(3, view.data());
  EXPECT_EQ(CopyAnswers(view.data(), view.size(), destinations), WalkEnd::kUnknownKind);
}

TEST(CopyAnswersTest, ASizeThatRunsPastTheViewStopsTheWalkBeforeCopying) {
  std::vector<std::uint8_t> view(64, 0);
  DestinationTable destinations;
  std::uint8_t byte = 0x11;
  PutReadHeader(view.data(), 0, 1000, destinations.Encode(&byte));
  EXPECT_EQ(CopyAnswers(view.data(), view.size(), destinations), WalkEnd::kOverrun);
  EXPECT_EQ(byte, 0x11);
  std::vector<std::uint8_t> noTerminator(16 + 4, 0);
  PutReadHeader(noTerminator.data(), 0, 4, 0);
  EXPECT_EQ(CopyAnswers(noTerminator.data(), noTerminator.size(), destinations), WalkEnd::kOverrun);
}

}  // namespace
}  // namespace merrow::link
