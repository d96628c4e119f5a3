// fsim and the link clients against hostile peers of our own (tools/hostile): a client that
// sends only bad requests and shrinks its object while it is served, beside a good client; and
// a server that answers falsely.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

constexpr const char* kBadData = "IPC request contains bad data";

// A script line of any length costs fsim no more than the limit; the script goes on.
TEST(HostileScriptE2eTest, ALineLongerThanTheLimitIsAnsweredAsAnErrorNamingIt) {
  const Target& target = Target::FromEnvironment();
  TempDir simDir;
  Fsim fsim(target, simDir.path());
  ASSERT_EQ(fsim.Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
  EXPECT_EQ(fsim.Run("poke 0x5000 u32 " + std::string(3 << 20, '7')),
            "{\"error\": \"line 2 is longer than 65536 bytes\"}");
  EXPECT_EQ(fsim.Answer("peek 0x5000 u32").value("value", -1), 0);
}

TEST(HostileClientE2eTest, AGoodClientIsServedRightBesideAHostileOneAndFsimLives) {
  const Target& target = Target::FromEnvironment();
  if (target.windows) GTEST_SKIP() << "the hostile client shrinks POSIX shared memory";
  TempDir simDir;
  Fsim fsim(target, simDir.path());
  ASSERT_EQ(fsim.Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
  auto hostile = StartProgram(target, target.Program("hostile_client"), {"6"}, simDir.path());

  const auto probe = [&](const std::vector<std::string>& args) {
    return RunProgram(target, target.Program("linkprobe"), args, simDir.path());
  };
  int rounds = 0;
  for (std::uint32_t value = 1000; !hostile->Wait(0ms).has_value(); ++value, ++rounds) {
    const Finished written = probe({"write", "0x5000", "u32", std::to_string(value)});
    ASSERT_EQ(written.exitCode, 0) << written.output << written.errorOutput;
    const Finished read = probe({"read", "0x5000", "u32"});
    ASSERT_EQ(read.exitCode, 0) << read.output << read.errorOutput;
    char expected[16];
    std::snprintf(expected, sizeof expected, "0x%08X\n", value);
    EXPECT_EQ(read.output, expected);
  }
  EXPECT_GT(rounds, 0);
  EXPECT_EQ(hostile->Wait(30s), 0) << hostile->errorOutput();
  std::optional<std::string> sent = hostile->ReadLine(5s);
  ASSERT_TRUE(sent);
  EXPECT_TRUE(sent->starts_with("sent ")) << *sent;

  EXPECT_EQ(fsim.Run("peek 0x3304 u32"),
            "{\"peek\": \"0x3304\", \"type\": \"u32\", \"value\": 429391877}");
  EXPECT_EQ(fsim.process().Wait(0ms), std::nullopt) << fsim.process().errorOutput();
  EXPECT_NE(fsim.process().errorOutput().find("is open to others (mode 0644)"), std::string::npos)
      << fsim.process().errorOutput();
}

class HostileServerE2eTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileServerE2eTest, TheClientFailsCleanly) {
  const Target& target = Target::FromEnvironment();
  TempDir simDir;
  auto server = StartProgram(target, target.Program("hostile_server"), {GetParam()}, simDir.path());
  ASSERT_EQ(server->ReadLine(60s), "serving") << server->errorOutput();
  const Finished probe =
      RunProgram(target, target.Program("linkprobe"), {"read", "0x0BDC", "u32"}, simDir.path());
  EXPECT_EQ(probe.exitCode, 1) << probe.output << probe.errorOutput;
  // A record of an unknown kind ends the walk leaving the code as it was.
  EXPECT_EQ(probe.output, std::string(GetParam()) == "kind" ? "\n" : std::string(kBadData) + "\n");
  server->CloseInput();
  EXPECT_EQ(server->Wait(30s), 0) << server->errorOutput();
}

INSTANTIATE_TEST_SUITE_P(Answers, HostileServerE2eTest,
                         ::testing::Values("grow", "overrun", "kind", "reply"));

}  // namespace
}  // namespace merrow::e2e
