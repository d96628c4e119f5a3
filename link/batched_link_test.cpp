#include "link/batched_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "formats/little_endian.h"
#include "link/fake/fake_link_server.h"

namespace merrow::link {
namespace {

class BatchedLinkTest : public ::testing::Test {
 protected:
  BatchedLinkTest() {
    window = server.AddWindow("FS6MAIN");
    link.LinkInit();
  }
  // Declared ahead of link, which binds a reference to it when it is constructed.
  FakeLinkServer server;
  platform::WindowHandle window = 0;
  BatchedLink link{server};
};

// The records are served in the order queued, so the read of 0x0B7C returns the old 111 although
// the same batch then writes 333 there. The number 0 at the end of the mapping name is the first
// connection.
TEST_F(BatchedLinkTest, ABatchIsOneExchangeUnderItsConnectionName) {
  ASSERT_TRUE(link.LinkOpen(window, 0x10000, 1500));
  server.PokeValue<std::uint32_t>(0x0B7C, 111);
  server.PokeValue<std::uint32_t>(0x0B94, 222);
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  const std::uint32_t newLevel = 333;
  ASSERT_TRUE(link.LinkBegin());
  ASSERT_TRUE(link.LinkRead(0x0B7C, 4, &left));
  ASSERT_TRUE(link.LinkRead(0x0B94, 4, &right));
  ASSERT_TRUE(link.LinkWrite(0x0B7C, 4, &newLevel));
  EXPECT_EQ(server.exchanges().size(), 0u);  // nothing is sent until the batch is processed
  ASSERT_TRUE(link.LinkProcess());

  ASSERT_EQ(server.exchanges().size(), 1u);
  const auto& exchange = server.exchanges()[0];
  EXPECT_EQ(exchange.mappingName, "FsasmLib:IPC:1A4:0");
  EXPECT_EQ(exchange.records.size(), 3u);
  EXPECT_EQ(exchange.timeoutMs, 1500u);
  // The atom goes out widened without sign, to the same message as the companion's name.
  EXPECT_EQ(exchange.wParam, 0xC001u);
  // The names differ only in case and still give the same message, while the mapping name above
  // keeps the case of its prefix.
  EXPECT_EQ(exchange.message, server.RegisterMessage("FSASMLIB:IPC"));
  EXPECT_EQ(left, 111u);
  EXPECT_EQ(right, 222u);
  EXPECT_EQ(server.PeekValue<std::uint32_t>(0x0B7C), 333u);
}

// A close gives back the atom and the mapping but not the number, so three opens in a row end in
// 0, 1 and 2.
TEST_F(BatchedLinkTest, EachOpenTakesTheNextConnectionNumber) {
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(link.LinkOpen(window, 0x10000, 2000));
    std::uint8_t byte = 0;
    link.LinkBegin();
    link.LinkRead(0, 1, &byte);
    link.LinkProcess();
    names.push_back(server.exchanges().back().mappingName);
    link.LinkClose();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"FsasmLib:IPC:1A4:0", "FsasmLib:IPC:1A4:1",
                                             "FsasmLib:IPC:1A4:2"}));
  EXPECT_EQ(server.liveAtoms(), 0u);
  EXPECT_EQ(server.liveMappings(), 0u);
}

// The refusal comes before a number is taken or a handle is touched, so connectionInUse stays 0
// and the batch still goes out under the first name.
TEST_F(BatchedLinkTest, ASecondOpenIsRefusedAndTheOpenLinkKeepsWorking) {
  ASSERT_TRUE(link.LinkOpen(window, 0x10000, 2000));
  EXPECT_FALSE(link.LinkOpen(window, 0x10000, 2000));
  EXPECT_EQ(link.connectionInUse(), 0u);
  std::uint8_t byte = 0;
  link.LinkBegin();
  link.LinkRead(0, 1, &byte);
  EXPECT_TRUE(link.LinkProcess());
  EXPECT_EQ(server.exchanges().back().mappingName, "FsasmLib:IPC:1A4:0");
}

// Three opens fail at different steps and use up 0, 1 and 2, so the one that succeeds gets 3. The
// mapping that already existed counts as a failure too, and its handle still has to be closed.
TEST_F(BatchedLinkTest, FailedSetupStepsLeaveNothingAndStillUseUpANumber) {
  server.failCreateMapping = true;
  EXPECT_FALSE(link.LinkOpen(window, 0x10000, 2000));
  EXPECT_EQ(server.liveAtoms(), 0u);
  server.failCreateMapping = false;
  server.mappingAlreadyExists = true;
  EXPECT_FALSE(link.LinkOpen(window, 0x10000, 2000));
  EXPECT_EQ(server.liveMappings(), 0u);
  server.mappingAlreadyExists = false;
  server.failRegisterMessage = true;
  EXPECT_FALSE(link.LinkOpen(window, 0x10000, 2000));
  server.failRegisterMessage = false;
  ASSERT_TRUE(link.LinkOpen(window, 0x10000, 2000));
  EXPECT_EQ(link.connectionInUse(), 3u);
}

TEST_F(BatchedLinkTest, AnswersAreCopiedEvenWhenTheReplyIsNot1) {
  ASSERT_TRUE(link.LinkOpen(window, 0x10000, 2000));
  server.replyValue = 0;
  // Makes the server fill the read's room although it replies 0, so the value arrives while
  // LinkProcess still returns false.
  server.serveWhenReplyIsNot1 = true;
  server.PokeValue<std::uint32_t>(0x0B7C, 4242);
  std::uint32_t level = 0;
  link.LinkBegin();
  link.LinkRead(0x0B7C, 4, &level);
  EXPECT_FALSE(link.LinkProcess());
  EXPECT_EQ(level, 4242u);
}

// With a reply of 0 the server leaves the room unfilled. LinkRead did not zero it either, so the
// caller's 0 is replaced by the bytes the room already held.
TEST_F(BatchedLinkTest, TheReadRoomIsNotCleared) {
  ASSERT_TRUE(link.LinkOpen(window, 0x10000, 2000));
  server.replyValue = 0;  // an unserved room reaches the destination as it stands
  std::uint32_t level = 0;
  link.LinkBegin();
  link.LinkRead(0x0B7C, 4, &level);
  EXPECT_FALSE(link.LinkProcess());
  EXPECT_EQ(level, 0xCDCDCDCDu);
}

// One failed send means one attempt and an unchanged batch, so the second LinkProcess delivers the
// same record. After the next failure LinkBegin rewinds the view, and what goes out is a request
// without records, which the server still answers with 1.
TEST_F(BatchedLinkTest, AFailedSendIsNotRetriedAndLinkBeginDropsTheBatch) {
  ASSERT_TRUE(link.LinkOpen(window, 0x10000, 2000));
  const std::uint32_t level = 5;
  link.LinkBegin();
  link.LinkWrite(0x0B7C, 4, &level);
  server.sendFailures = 1;
  EXPECT_FALSE(link.LinkProcess());
  EXPECT_EQ(server.sendAttempts(), 1u);
  // The failed batch is still queued: processing again sends it.
  EXPECT_TRUE(link.LinkProcess());
  EXPECT_EQ(server.exchanges().back().records.size(), 1u);
  link.LinkWrite(0x0B7C, 4, &level);
  server.sendFailures = 1;
  EXPECT_FALSE(link.LinkProcess());
  link.LinkBegin();
  EXPECT_TRUE(link.LinkProcess());
  EXPECT_TRUE(server.exchanges().back().records.empty());
}

// The link is initialised but never opened, so each call stops at the missing view and no message
// is sent.
TEST_F(BatchedLinkTest, EveryOperationNeedsAnOpenLink) {
  std::uint32_t value = 0;
  EXPECT_FALSE(link.LinkBegin());
  EXPECT_FALSE(link.LinkRead(0, 4, &value));
  EXPECT_FALSE(link.LinkWrite(0, 4, &value));
  EXPECT_FALSE(link.LinkProcess());
  EXPECT_EQ(server.sendAttempts(), 0u);
}

TEST_F(BatchedLinkTest, ARecordThatWouldRunPastTheViewIsRefused) {
  ASSERT_TRUE(link.LinkOpen(window, 64, 2000));
  std::vector<std::uint8_t> buffer(64);
  // A 16-byte read header, 44 bytes of room and the 4-byte terminator fill the 64-byte view
  // exactly, so not even a one-byte write fits behind it. The refused write leaves the queued read
  // fit to send.
  EXPECT_TRUE(link.LinkRead(0, 64 - 16 - 4, buffer.data()));
  EXPECT_FALSE(link.LinkWrite(0, 1, buffer.data()));
  EXPECT_TRUE(link.LinkProcess());
}

TEST_F(BatchedLinkTest, AnAnswerLargerThanARecordAskedForFailsTheBatchAndCopiesNothing) {
  ASSERT_TRUE(link.LinkOpen(window, 0x10000, 2000));
  server.PokeValue<std::uint32_t>(0x0B7C, 4242);
  server.PokeValue<std::uint32_t>(0x0B94, 4343);
  // The second read's size grows into the room behind it, which the server fills.
  server.afterServe = [](std::span<std::uint8_t> mapping) {
    formats::StoreU32(4 + 20, mapping.data() + 20 + 8);
    std::memset(mapping.data() + 20 + 16, 0x77, 24);
    formats::StoreU32(0, mapping.data() + 20 + 16 + 24);
  };
  std::uint32_t left = 1;
  struct {
    std::uint32_t value = 2;
    std::uint8_t guard[64] = {};
  } right;
  link.LinkBegin();
  link.LinkRead(0x0B7C, 4, &left);
  link.LinkRead(0x0B94, 4, &right.value);
  link.LinkWrite(0x0B7C, 4, &left);
  EXPECT_FALSE(link.LinkProcess());
  EXPECT_EQ(left, 1u);
  EXPECT_EQ(right.value, 2u);
  EXPECT_EQ(right.guard[0], 0);
}

}  // namespace
}  // namespace merrow::link
