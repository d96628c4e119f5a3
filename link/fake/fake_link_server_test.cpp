/*
 * Checks how the fake server judges, logs and answers requests laid out byte by byte in shared
 * memory. RawClient sets up the window, atom and mapping that a link would, a test writes records
 * into its view, and Send hands the atom to the server. The tests then compare the reply, the
 * server's bytes and its exchange log.
 */
#include "link/fake/fake_link_server.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/little_endian.h"
#include "link/protocol.h"

namespace merrow::link {
namespace {

// A client laying its request by hand, so that it can send what no link client would.
class RawClient {
 public:
  explicit RawClient(FakeLinkServer& server) : server_(server) {
    window_ = server.AddWindow(kFs98MainClass);
    const MappingNameText name = MappingName(kMessageName, server.ProcessId(), 1);
    atom_ = server.AddAtom(name.c_str());
    view_ =
        static_cast<std::uint8_t*>(server.MapView(server.CreateMapping(name.c_str(), 64).handle));
  }
  std::uint8_t* view() { return view_; }
  std::uintptr_t Send(std::uint32_t message) {
    // Neither 0 nor 1, so a reply that was never filled in cannot pass for a real one.
    std::uintptr_t reply = 99;
    EXPECT_TRUE(server_.SendMessageTimeout(window_, message, atom_, 0, 1500, reply));
    return reply;
  }

 private:
  FakeLinkServer& server_;
  platform::WindowHandle window_ = 0;
  platform::Atom atom_ = 0;
  std::uint8_t* view_ = nullptr;
};

TEST(FakeLinkServerTest, AMalformedRequestIsLoggedUpToTheBadRecordAndServesNothing) {
  FakeLinkServer server;
  RawClient client(server);
  std::uint8_t* at = PutWriteHeader(client.view(), 0x0100, 1);
  *at++ = 0x42;
  // 0xFFFF + 2 is 0x10001, one more than the 0x10000 bytes there are.
  at = PutReadHeader(at, 0xFFFF, 2, 0);  // runs past the offset space
  // The read's two-byte room lies between its header and the terminator.
  PutTerminator(at + 2);

  EXPECT_EQ(client.Send(server.RegisterMessage(kMessageName)), 0u);

  EXPECT_EQ(server.PeekValue<std::uint8_t>(0x0100), 0u) << "the good write in front is not served";
  ASSERT_EQ(server.exchanges().size(), 1u);
  const FakeExchange& exchange = server.exchanges()[0];
  EXPECT_EQ(exchange.mappingName, "FSASMLIB:IPC:1A4:1");
  EXPECT_EQ(exchange.timeoutMs, 1500u);
  ASSERT_EQ(exchange.records.size(), 1u);
  EXPECT_EQ(exchange.records[0].kind, kWriteKind);
  EXPECT_EQ(exchange.records[0].data, (std::vector<std::uint8_t>{0x42}));
}

TEST(FakeLinkServerTest, AnotherMessageIsLoggedAndAnswered0) {
  FakeLinkServer server;
  RawClient client(server);
  PutTerminator(client.view());
  EXPECT_EQ(client.Send(server.RegisterMessage("ANOTHER:MESSAGE")), 0u);
  // A lone terminator is a well-formed request, so under a message the server knows it is answered
  // 1.
  EXPECT_EQ(client.Send(server.RegisterMessage(kBatchedMessageName)), 1u);
  ASSERT_EQ(server.exchanges().size(), 2u);
  EXPECT_NE(server.exchanges()[0].message, server.exchanges()[1].message);
}

}  // namespace
}  // namespace merrow::link
