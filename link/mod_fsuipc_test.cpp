/*
 * Runs modFSUIPC against the in-process FakeLinkServer and checks result codes, bytes read,
 * exchanges, pauses and leftover handles. The fixture puts acceptable versions into the server's
 * offset space but adds no window, so a test first chooses the window class and may then inject
 * failures or alter the replies. A handshake that succeeds at once costs three exchanges and one
 * 100 ms pause, and later counts build on that. After it, an accepted read or write is one
 * exchange of its own. Two plain tests at the end pin the error texts and the published numbers.
 */
#include "link/mod_fsuipc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "formats/little_endian.h"
#include "link/fake/fake_link_server.h"
#include "tests/support/named_case.h"

namespace merrow::link {

// Stands outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup,
// which searches the namespace of LinkResult and ignores the using-directive that an unnamed
// namespace implies.
void PrintTo(LinkResult code, std::ostream* out) {
  *out << static_cast<std::int32_t>(code) << " (" << LinkErrorText(code) << ")";
}

namespace {

using test_support::PrintTo;

// The link keeps a reference to the server, so the server is declared first: it is built before
// the link and destroyed after it.
class ModFsuipcTest : public ::testing::Test {
 protected:
  ModFsuipcTest() {
    // The lowest version that LinkOpen accepts.
    server.PokeValue<std::uint32_t>(0x3304, 0x19980005);
    // The upper half must be 0xFADE for the server to be accepted; the lower half, here 1, is what
    // simulatorVersion() gives back.
    server.PokeValue<std::uint32_t>(0x3308, 0xFADE0001);
  }
  FakeLinkServer server;
  modFSUIPC link{server};
  // A number outside the table, so a call that leaves the code unset cannot pass for one that set
  // it.
  LinkResult code = static_cast<LinkResult>(-99);
};

TEST_F(ModFsuipcTest, NoServerWindowGivesCode2AndAllocatesNothing) {
  EXPECT_FALSE(link.LinkOpen(code));
  EXPECT_EQ(code, LinkResult::kNoServer);
  EXPECT_STREQ(modFSUIPC::LinkErrorText(code), "Cannot link to FSUIPC or WideClient");
  EXPECT_EQ(server.liveAtoms(), 0u);
  EXPECT_EQ(server.liveMappings(), 0u);
}

TEST_F(ModFsuipcTest, HandshakeReadsVersionsWritesLibraryVersionAndPauses) {
  server.AddWindow("FS98MAIN");
  ASSERT_TRUE(link.LinkOpen(code));
  EXPECT_EQ(code, LinkResult::kOk);
  EXPECT_EQ(link.serverVersion(), 0x19980005u);
  EXPECT_EQ(link.simulatorVersion(), 0x0001u);
  // One pass of the handshake: read 0x3304, read 0x3308, write the two-byte library version to
  // 0x330A. Each step is sent alone, hence three exchanges with one record in each.
  ASSERT_EQ(server.exchanges().size(), 3u);
  const auto& exchanges = server.exchanges();
  EXPECT_EQ(exchanges[0].mappingName, "FSASMLIB:IPC:1A4:1");
  EXPECT_EQ(exchanges[0].timeoutMs, 2000u);
  EXPECT_EQ(exchanges[0].records[0].offset, 0x3304u);
  EXPECT_EQ(exchanges[1].records[0].offset, 0x3308u);
  EXPECT_EQ(exchanges[2].records[0].kind, 2u);
  EXPECT_EQ(exchanges[2].records[0].offset, 0x330Au);
  EXPECT_EQ(exchanges[2].records[0].data, (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(server.sleptMs(), 100u);
  // The atom goes out widened with its sign.
  EXPECT_EQ(exchanges[0].wParam & 0xFFFF, 0xC001u);
  // 0xC001 taken as a signed 16-bit number is -16383, so widening it sets all the bits above the
  // low 16.
  EXPECT_EQ(exchanges[0].wParam, static_cast<std::uintptr_t>(static_cast<std::int16_t>(0xC001)));
}

// With both windows present, the refusal code tells which one was taken: a failed version check
// gives kWrongServer under UIPCMAIN but kNoSimulatorOnServer under FS98MAIN.
TEST_F(ModFsuipcTest, PrefersUipcmainOverFs98main) {
  server.AddWindow("FS98MAIN");
  server.AddWindow("UIPCMAIN");
  // The upper half is not 0xFADE, so the check fails; the value is not zero, so the handshake does
  // not wait for a better one.
  server.PokeValue<std::uint32_t>(0x3308, 0x12340001);
  EXPECT_FALSE(link.LinkOpen(code));
  EXPECT_EQ(code, LinkResult::kWrongServer);
}

// One pair of versions offered under one window class. The class matters only for a refusal, where
// it decides between the two codes.
struct VersionCase {
  const char* windowClass;
  std::uint32_t serverVersion;
  std::uint32_t simulatorVersion;
  LinkResult expectedCode;
};

class VersionCheckTest : public ModFsuipcTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCheckTest, AcceptsOrRefusesTheServer) {
  const VersionCase& c = GetParam();
  server.AddWindow(c.windowClass);
  server.PokeValue<std::uint32_t>(0x3304, c.serverVersion);
  server.PokeValue<std::uint32_t>(0x3308, c.simulatorVersion);
  // LinkOpen has to return true exactly when the code is kOk.
  EXPECT_EQ(link.LinkOpen(code), c.expectedCode == LinkResult::kOk);
  EXPECT_EQ(code, c.expectedCode);
  if (c.expectedCode != LinkResult::kOk) {
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(server.liveAtoms(), 0u);
    EXPECT_EQ(server.liveMappings(), 0u);
  }
}

// The cases sit on both sides of each limit: 0x19980004 is one below the lowest version, 0xFADF is
// one above the expected upper half, and 0x0000FADE has the right digits in the wrong half.
// 0x7FFFFFFF is the largest version that is still positive when signed.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, VersionCheckTest,
    ::testing::Values(
        VersionCase{"FS98MAIN", 0x19980005, 0xFADE0001, LinkResult::kOk},
        VersionCase{"FS98MAIN", 0x19980004, 0xFADE0001, LinkResult::kNoSimulatorOnServer},
        VersionCase{"UIPCMAIN", 0x19980004, 0xFADE0001, LinkResult::kWrongServer},
        VersionCase{"FS98MAIN", 0x19980005, 0xFADF0001, LinkResult::kNoSimulatorOnServer},
        VersionCase{"UIPCMAIN", 0x19980005, 0x0000FADE, LinkResult::kWrongServer},
        // Taken as signed, a version with the top bit set is below the limit.
        VersionCase{"UIPCMAIN", 0x80000000, 0xFADE0001, LinkResult::kWrongServer},
        VersionCase{"UIPCMAIN", 0x7FFFFFFF, 0xFADE0006, LinkResult::kOk}));

TEST_F(ModFsuipcTest, HandshakeRetriesWhileAVersionIsZeroAtMostFivePasses) {
  server.AddWindow("FS98MAIN");
  server.PokeValue<std::uint32_t>(0x3304, 0);
  EXPECT_FALSE(link.LinkOpen(code));
  EXPECT_EQ(code, LinkResult::kNoSimulatorOnServer);
  // Five passes of three exchanges make 15, and five pauses of 100 ms make 500. The library
  // version is written in every pass, even while a version is still zero.
  EXPECT_EQ(server.exchanges().size(), 15u);
  EXPECT_EQ(server.sleptMs(), 500u);
}

TEST_F(ModFsuipcTest, HandshakeEndsAsSoonAsBothVersionsAreThere) {
  server.AddWindow("FS98MAIN");
  server.PokeValue<std::uint32_t>(0x3308, 0);
  int served = 0;
  server.beforeServe = [&](FakeExchange&) {
    // Requests 1 to 3 are the first pass, which reads 0 from 0x3308. The value appears just before
    // request 4, request 5 reads it, and the second pass ends with request 6.
    if (++served == 4) server.PokeValue<std::uint32_t>(0x3308, 0xFADE0002);
  };
  EXPECT_TRUE(link.LinkOpen(code));
  EXPECT_EQ(server.exchanges().size(), 6u);
  EXPECT_EQ(link.simulatorVersion(), 2u);
}

// One way for LinkOpen to fail. The lambdas in the table capture nothing, so they convert to the
// plain function pointer held here.
struct SetupFailure {
  const char* name;
  void (*inject)(FakeLinkServer&);
  LinkResult expectedCode;
};

class SetupFailureTest : public ModFsuipcTest,
                         public ::testing::WithParamInterface<SetupFailure> {};

// Whichever step fails, what the earlier steps acquired must be given back: a failed mapping has
// to release the atom, and a failed handshake the atom, the mapping and the view.
TEST_P(SetupFailureTest, ReportsTheCodeAndLeavesNothingBehind) {
  server.AddWindow("UIPCMAIN");
  GetParam().inject(server);
  EXPECT_FALSE(link.LinkOpen(code));
  EXPECT_EQ(code, GetParam().expectedCode);
  EXPECT_FALSE(link.isOpen());
  EXPECT_EQ(server.liveAtoms(), 0u);
  EXPECT_EQ(server.liveMappings(), 0u);
  EXPECT_EQ(server.liveViews(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, SetupFailureTest,
    ::testing::Values(SetupFailure{"Register",
                                   [](FakeLinkServer& s) { s.failRegisterMessage = true; },
                                   LinkResult::kRegisterMessageFailed},
                      SetupFailure{"Atom", [](FakeLinkServer& s) { s.failAddAtom = true; },
                                   LinkResult::kAtomFailed},
                      SetupFailure{"Mapping", [](FakeLinkServer& s) { s.failCreateMapping = true; },
                                   LinkResult::kMappingFailed},
                      SetupFailure{"AlreadyExists",
                                   [](FakeLinkServer& s) { s.mappingAlreadyExists = true; },
                                   LinkResult::kMappingFailed},
                      SetupFailure{"View", [](FakeLinkServer& s) { s.failMapView = true; },
                                   LinkResult::kViewFailed},
                      SetupFailure{"HandshakeSendFails",
                                   [](FakeLinkServer& s) {
                                     // One first attempt and ten retries make 11, so a single
                                     // failure fewer would let the handshake through.
                                     s.sendFailures = 11;
                                     // The error decides the code once the attempts run out: a
                                     // non-zero one gives kSendFailed, and 0 means that the send
                                     // timed out.
                                     s.sendFailureError = 5;
                                   },
                                   LinkResult::kSendFailed},
                      SetupFailure{"HandshakeTimesOut",
                                   [](FakeLinkServer& s) {
                                     s.sendFailures = 11;
                                     s.sendFailureError = 0;
                                   },
                                   LinkResult::kTimedOut}),
    test_support::CaseName());

TEST_F(ModFsuipcTest, AFailedOpenIsRetriedFromTheStartOnTheNextCall) {
  server.AddWindow("FS98MAIN");
  // The view is the last thing acquired before the handshake, so this failure comes after the atom
  // and the mapping exist. The second open succeeds only if both were released and the latch
  // stayed clear.
  server.failMapView = true;
  EXPECT_FALSE(link.LinkOpen(code));
  server.failMapView = false;
  EXPECT_TRUE(link.LinkOpen(code));
  EXPECT_EQ(code, LinkResult::kOk);
}

TEST_F(ModFsuipcTest, OnceOpenTheLatchHoldsEvenWhenTheServerIsGone) {
  server.AddWindow("FS98MAIN");
  ASSERT_TRUE(link.LinkOpen(code));
  server.RemoveWindow("FS98MAIN");
  const std::size_t before = server.exchanges().size();
  // Another number outside the table, to show that LinkOpen on an open link returns true without
  // writing a code.
  code = static_cast<LinkResult>(77);
  EXPECT_TRUE(link.LinkOpen(code));
  EXPECT_EQ(code, static_cast<LinkResult>(77));  // left unchanged
  std::uint32_t value = 5;
  // The link still holds the window found at the open, so the loss shows up only when a send
  // fails, not in LinkOpen.
  EXPECT_FALSE(link.LinkRead(0x3304, 4, &value, code));
  EXPECT_EQ(code, LinkResult::kSendFailed);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(server.exchanges().size(), before);
  // The handshake paused once for 100 ms; the failed read paused 100 ms before each of its ten
  // retries.
  EXPECT_EQ(server.sleptMs(), 100u + 10 * 100u);
}

// The server that a reset link meets when it opens again, and the code this must give.
struct ReopenCase {
  const char* name;
  const char* windowClass;
  std::uint32_t serverVersion;
  LinkResult expectedCode;
};

class ReopenTest : public ModFsuipcTest, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(ReopenTest, AResetLinkRunsTheWholeHandshakeAgainUnderTheNextName) {
  const ReopenCase& c = GetParam();
  server.AddWindow("FS98MAIN");
  ASSERT_TRUE(link.LinkOpen(code));
  // The reset gives back the atom and the mapping and clears the latch. The kNoServer below proves
  // the latter, since a latched link would return true without looking for a window.
  link.LinkReset();
  EXPECT_FALSE(link.isOpen());
  EXPECT_EQ(server.liveAtoms(), 0u);
  EXPECT_EQ(server.liveMappings(), 0u);
  server.RemoveWindow("FS98MAIN");
  EXPECT_FALSE(link.LinkOpen(code));
  EXPECT_EQ(code, LinkResult::kNoServer);

  server.AddWindow(c.windowClass);
  server.PokeValue<std::uint32_t>(0x3304, c.serverVersion);
  server.PokeValue<std::uint32_t>(0x3308, 0xFADE0001);
  server.ClearExchanges();
  EXPECT_EQ(link.LinkOpen(code), c.expectedCode == LinkResult::kOk);
  EXPECT_EQ(code, c.expectedCode);
  // Both versions are non-zero in every case, so one pass is enough, whether the server is then
  // accepted or refused.
  ASSERT_EQ(server.exchanges().size(), 3u);
  for (const FakeExchange& exchange : server.exchanges()) {
    // The reset moved the connection number from 1 to 2, and the open that found no server did not
    // move it again.
    EXPECT_EQ(exchange.mappingName, "FSASMLIB:IPC:1A4:2");
  }
  EXPECT_EQ(server.liveMappings(), c.expectedCode == LinkResult::kOk ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Servers, ReopenTest,
                         ::testing::Values(ReopenCase{"Accepted", "FS98MAIN", 0x19980005,
                                                      LinkResult::kOk},
                                           ReopenCase{"RefusedUnderFs98main", "FS98MAIN",
                                                      0x19980004, LinkResult::kNoSimulatorOnServer},
                                           ReopenCase{"RefusedUnderUipcmain", "UIPCMAIN",
                                                      0x19980004, LinkResult::kWrongServer}),
                         test_support::CaseName());

TEST_F(ModFsuipcTest, EachResetTakesTheNextConnectionNumberAndAFailedOpenKeepsIt) {
  server.AddWindow("FS98MAIN");
  // The numbers run as follows: this reset takes 2, the failed open keeps 2, the next reset takes
  // 3. Had the failed open advanced it too, the name would end in 4. The second round does the
  // same from 3 to 4, this time starting from an open link.
  link.LinkReset();
  server.failMapView = true;
  EXPECT_FALSE(link.LinkOpen(code));
  server.failMapView = false;
  link.LinkReset();
  server.ClearExchanges();
  ASSERT_TRUE(link.LinkOpen(code));
  EXPECT_EQ(server.exchanges().front().mappingName, "FSASMLIB:IPC:1A4:3");
  server.PokeValue<std::uint32_t>(0x3308, 0xFADE0001);
  server.failMapView = true;
  link.LinkReset();
  EXPECT_FALSE(link.LinkOpen(code));
  server.failMapView = false;
  server.ClearExchanges();
  ASSERT_TRUE(link.LinkOpen(code));
  EXPECT_EQ(server.exchanges().front().mappingName, "FSASMLIB:IPC:1A4:4");
}

TEST_F(ModFsuipcTest, AFirstReadOpensTheLinkOnDemand) {
  server.AddWindow("FS98MAIN");
  server.PokeValue<std::uint16_t>(0x0366, 0x0201);
  std::uint16_t value = 0;
  ASSERT_TRUE(link.LinkRead(0x0366, 2, &value, code));
  EXPECT_EQ(value, 0x0201);
  // Three exchanges for the handshake that LinkRead starts itself, and one for the read.
  EXPECT_EQ(server.exchanges().size(), 4u);
}

TEST_F(ModFsuipcTest, WriteReachesTheServer) {
  server.AddWindow("FS98MAIN");
  const std::uint32_t flaps = 16383;
  // LinkWrite opens the link on demand too, as nothing here calls LinkOpen.
  ASSERT_TRUE(link.LinkWrite(0x0BDC, 4, &flaps, code));
  EXPECT_EQ(code, LinkResult::kOk);
  EXPECT_EQ(server.PeekValue<std::uint32_t>(0x0BDC), 16383u);
}

TEST_F(ModFsuipcTest, SendRetriesTenTimesThenSucceedsOrGivesUp) {
  server.AddWindow("FS98MAIN");
  ASSERT_TRUE(link.LinkOpen(code));
  server.PokeValue<std::uint32_t>(0x0BDC, 42);
  std::uint32_t value = 0;

  server.sendFailures = 10;
  const std::uint32_t attempts = server.sendAttempts();
  EXPECT_TRUE(link.LinkRead(0x0BDC, 4, &value, code));
  EXPECT_EQ(value, 42u);
  // Ten failures use up the first attempt and nine retries; the tenth retry, attempt 11, gets
  // through.
  EXPECT_EQ(server.sendAttempts() - attempts, 11u);

  for (const std::uint32_t error : {0u, 6u}) {
    // One failure more than the case above, which leaves no attempt to succeed.
    server.sendFailures = 11;
    server.sendFailureError = error;
    value = 7;
    EXPECT_FALSE(link.LinkRead(0x0BDC, 4, &value, code));
    EXPECT_EQ(code, error == 0 ? LinkResult::kTimedOut : LinkResult::kSendFailed);
    EXPECT_EQ(value, 7u);
  }
  // The dropped request left nothing queued: the next one stands alone.
  EXPECT_TRUE(link.LinkRead(0x0BDC, 4, &value, code));
  EXPECT_EQ(server.exchanges().back().records.size(), 1u);
}

TEST_F(ModFsuipcTest, AReplyOtherThan1GivesCode13AndLeavesTheDestinationUntouched) {
  server.AddWindow("FS98MAIN");
  ASSERT_TRUE(link.LinkOpen(code));
  server.replyValue = 0;
  // The server fills the read's room with 42 and still replies 0. The value stays 9 because the
  // link goes by the reply, not because there was nothing to copy.
  server.serveWhenReplyIsNot1 = true;
  server.PokeValue<std::uint32_t>(0x0BDC, 42);
  std::uint32_t value = 9;
  EXPECT_FALSE(link.LinkRead(0x0BDC, 4, &value, code));
  EXPECT_EQ(code, LinkResult::kBadData);
  EXPECT_EQ(value, 9u);
}

// A server that answers with sizes of its own choosing must not reach past what was asked.
struct GuardedValue {
  // The guard follows the value without padding, so a copy longer than four bytes would land in it
  // and not in unrelated memory.
  std::uint32_t value = 9;
  std::uint8_t guard[64] = {};
};

// The size field stands 8 bytes into a record's header, and the first record starts at the
// beginning of the mapping.
void SetFirstRecordSize(std::span<std::uint8_t> mapping, std::uint32_t sizeBytes) {
  formats::StoreU32(sizeBytes, mapping.data() + 8);
}

TEST_F(ModFsuipcTest, AnAnswerLargerThanTheReadIsABadExchangeAndCopiesNothing) {
  server.AddWindow("FS98MAIN");
  ASSERT_TRUE(link.LinkOpen(code));
  server.PokeValue<std::uint32_t>(0x0BDC, 42);
  // One byte more than asked, the whole guard's length, and a size close to the capacity of the
  // view.
  for (const std::uint32_t answered : {5u, 64u, 0x7000u}) {
    server.afterServe = [answered](std::span<std::uint8_t> mapping) {
      // Fills from the read's room, which starts after the 16-byte header. The last byte written
      // is at 0x710F, inside the 0x8000-byte mapping.
      std::memset(mapping.data() + 16, 0x77, 0x7100);
      SetFirstRecordSize(mapping, answered);
      // A terminator right behind the enlarged data keeps the chain of records well formed, so the
      // size is the only thing the link can object to.
      formats::StoreU32(0, mapping.data() + 16 + answered);
    };
    GuardedValue read;
    EXPECT_FALSE(link.LinkRead(0x0BDC, 4, &read.value, code)) << answered;
    EXPECT_EQ(code, LinkResult::kBadData) << answered;
    EXPECT_EQ(read.value, 9u) << answered;
    EXPECT_EQ(read.guard[0], 0) << answered;
  }
  // A smaller answer copies what it holds, and the link goes on.
  server.afterServe = [](std::span<std::uint8_t> mapping) {
    SetFirstRecordSize(mapping, 2);
    // The terminator follows the shortened data at 16 + 2. It overwrites the last two bytes of the
    // four-byte room.
    formats::StoreU32(0, mapping.data() + 18);
  };
  GuardedValue read;
  EXPECT_TRUE(link.LinkRead(0x0BDC, 4, &read.value, code));
  // Only the low two bytes, 2A 00, are copied. The upper two were already zero in the initial 9,
  // so the value reads 42.
  EXPECT_EQ(read.value, 42u);
  server.afterServe = nullptr;
  EXPECT_TRUE(link.LinkRead(0x3304, 4, &read.value, code));
  EXPECT_EQ(read.value, 0x19980005u);
}

TEST_F(ModFsuipcTest, CapacityGuardRefusesARecordPast0x7F00AndQueuesNothing) {
  server.AddWindow("FS98MAIN");
  ASSERT_TRUE(link.LinkOpen(code));
  std::vector<std::uint8_t> buffer(0x8000, 0xEE);
  const std::size_t before = server.exchanges().size();
  // 4 + 16 + size may reach 0x7F00 exactly, not more.
  EXPECT_FALSE(link.LinkRead(0, 0x7F00 - 16 - 4 + 1, buffer.data(), code));
  EXPECT_EQ(code, LinkResult::kNoRoom);
  EXPECT_EQ(server.exchanges().size(), before);
  EXPECT_EQ(buffer[0], 0xEE);
  // A write's header is 12 bytes, four fewer than a read's, so its limit is 32496 bytes and this
  // asks for 32497.
  EXPECT_FALSE(link.LinkWrite(0, 0x7F00 - 12 - 4 + 1, buffer.data(), code));
  EXPECT_EQ(code, LinkResult::kNoRoom);
  // In 32-bit arithmetic 4 + 16 + 0xFFFFFFFF wraps to 19, which would seem to fit, so the guard
  // must not rely on that sum.
  EXPECT_FALSE(link.LinkRead(0, 0xFFFFFFFFu, buffer.data(), code));
  EXPECT_EQ(code, LinkResult::kNoRoom);
  EXPECT_TRUE(link.LinkRead(0, 0x7F00 - 16 - 4, buffer.data(), code));
  // One more exchange in all: the refused records neither reached the server nor stayed queued.
  EXPECT_EQ(server.exchanges().size(), before + 1);
}

TEST_F(ModFsuipcTest, ZeroSizeReadQueuesAHeaderOnlyAndCopiesNothing) {
  server.AddWindow("FS98MAIN");
  ASSERT_TRUE(link.LinkOpen(code));
  std::uint8_t untouched = 0x5A;
  // The request is still sent, with a header and no room behind it, and counts as a success.
  EXPECT_TRUE(link.LinkRead(0x3304, 0, &untouched, code));
  EXPECT_EQ(untouched, 0x5A);
  const auto& record = server.exchanges().back().records.at(0);
  EXPECT_EQ(record.kind, 1u);
  EXPECT_EQ(record.sizeBytes, 0u);
}

TEST_F(ModFsuipcTest, ProcessWithNothingQueuedGivesCode10) {
  server.AddWindow("FS98MAIN");
  ASSERT_TRUE(link.LinkOpen(code));
  // The handshake served its own requests, and single reads and writes are served at once, so an
  // open link has nothing waiting.
  EXPECT_FALSE(link.LinkProcess(code));
  EXPECT_EQ(code, LinkResult::kNothingQueued);
}

// The last two rows lie just outside the table, one on each side, and must give the fallback text.
TEST(LinkErrorTextTest, EveryCodeHasItsText) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, ""},
      {1, "Attempt to Open when already Open"},
      {2, "Cannot link to FSUIPC or WideClient"},
      {3, "Failed to Register common message with Windows"},
      {4, "Failed to create Atom for mapping filename"},
      {5, "Failed to create a file mapping object"},
      {6, "Failed to open a view to the file map"},
      {7, "Incorrect version of FSUIPC, or not FSUIPC"},
      {8, "Sim is not version requested"},
      {9, "Call cannot execute, link not Open"},
      {10, "Call cannot execute: no requests accumulated"},
      {11, "IPC timed out all retries"},
      {12, "IPC sendmessage failed all retries"},
      {13, "IPC request contains bad data"},
      {14, "Maybe running on WideClient, but FS not running on Server, or wrong FSUIPC"},
      {15, "Read or Write request cannot be added, memory for Process is full"},
      {16, "Unknown error"},
      {-1, "Unknown error"},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_STREQ(modFSUIPC::LinkErrorText(static_cast<LinkResult>(code)), text) << code;
  }
}

// Compares against literal numbers, so that reordering the enumerators or inserting one shows up
// here.
TEST(LinkErrorTextTest, NamedCodesKeepTheirPublishedNumbers) {
  const std::pair<LinkResult, std::int32_t> cases[] = {
      {LinkResult::kOk, 0},          {LinkResult::kNoServer, 2},
      {LinkResult::kWrongServer, 7}, {LinkResult::kNotOpen, 9},
      {LinkResult::kTimedOut, 11},   {LinkResult::kSendFailed, 12},
      {LinkResult::kBadData, 13},    {LinkResult::kNoSimulatorOnServer, 14},
      {LinkResult::kNoRoom, 15},
  };
  for (const auto& [code, number] : cases) EXPECT_EQ(static_cast<std::int32_t>(code), number);
}

}  // namespace
}  // namespace merrow::link
