/*
 * Runs LoggedLink over a real modFSUIPC and a fake server, collecting the logged texts in a
 * vector. A single test goes from a failed open through working requests to failing ones, and the
 * log is compared after each stage.
 */
#include "companion/logged_link.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/fake/fake_link_server.h"
#include "link/mod_fsuipc.h"

namespace merrow::companion {
namespace {

using Lines = std::vector<std::string>;

class LoggedLinkTest : public ::testing::Test {
 protected:
  LoggedLinkTest() {
    server.PokeValue<std::uint32_t>(0x3304, 0x19980005);
    server.PokeValue<std::uint32_t>(0x3308, 0xFADE0001);
  }
  // Members are built in the order declared: link needs server, and logged needs link.
  link::FakeLinkServer server;
  link::modFSUIPC link{server};
  Lines log;
  LoggedLink logged{link, [this](std::string_view text) { log.emplace_back(text); }};
};

TEST_F(LoggedLinkTest, AFailureIsLoggedWithTheLinksTextAndSuccessIsNot) {
  EXPECT_FALSE(logged.Open());
  EXPECT_EQ(log, Lines{"Cannot link to FSUIPC or WideClient"});
  server.AddWindow("FS98MAIN");
  ASSERT_TRUE(logged.Open());
  server.PokeValue<std::uint16_t>(0x0E90, 0x1234);
  std::array<std::uint8_t, 2> bytes{};
  EXPECT_TRUE(logged.Read(0x0E90, 2, bytes.data()));
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 2>{0x34, 0x12}));
  EXPECT_TRUE(logged.Write(0x0BDC, 2, bytes.data()));
  EXPECT_EQ(log.size(), 1u);

  // From here on requests fail, though the link was opened.
  server.replyValue = 0;
  std::array<std::uint8_t, 2> untouched{7, 7};
  EXPECT_FALSE(logged.Read(0x0E90, 2, untouched.data()));
  EXPECT_EQ(untouched, (std::array<std::uint8_t, 2>{7, 7})) << "the buffer stays as it was";
  EXPECT_FALSE(logged.Write(0x0BDC, 2, bytes.data()));
  // Fails like the write before it but adds no line, so the log ends with three: one each from
  // Open, Read and Write.
  logged.WriteUnlogged(0x0BDC, 2, bytes.data());
  EXPECT_EQ(log, (Lines{"Cannot link to FSUIPC or WideClient", "IPC request contains bad data",
                        "IPC request contains bad data"}));
}

}  // namespace
}  // namespace merrow::companion
