// linkprobe against fsim: the companion program's link over the real IPC services of the
// build under test (natively the POSIX stand-in, under Wine the Windows ones).

#include <gtest/gtest.h>

#include <csignal>

#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

// Runs each test once per window class name that fsim can serve. fsim and linkprobe are separate
// processes started with the same simDir, and a test checks the link from both ends: values set
// through fsim are read by linkprobe, and values written by linkprobe are peeked in fsim. fsim has
// to be told to serve before Probe is called, or there is nothing to link to.
class LinkE2eTest : public ::testing::TestWithParam<const char*> {
 protected:
  Finished Probe(const std::vector<std::string>& args) {
    return RunProgram(target, target.Program("linkprobe"), args, simDir.path());
  }
  const Target& target = Target::FromEnvironment();
  TempDir simDir;
};

TEST_P(LinkE2eTest, ReadsWhatFsimHoldsAndWritesWhatFsimPeeks) {
  Fsim fsim(target, simDir.path());
  ASSERT_EQ(fsim.Run(std::string("serve ") + GetParam()),
            std::string("{\"serve\": \"") + GetParam() + "\", \"ok\": true}");

  Finished version = Probe({"read", "0x3304", "u32"});
  EXPECT_EQ(version.exitCode, 0) << version.errorOutput;
  EXPECT_EQ(version.output, "0x19980005\n");

  fsim.Run("poke 0x3D00 str Merrow Zev flying boat");
  // The 257 is the length read; the output still ends with the 22 characters of the title.
  Finished title = Probe({"read", "0x3D00", "str", "257"});
  EXPECT_EQ(title.output, "Merrow Zev flying boat\n");

  Finished written = Probe({"write", "0x0BDC", "u32", "16383"});
  EXPECT_EQ(written.exitCode, 0) << written.output << written.errorOutput;
  EXPECT_EQ(fsim.Run("peek 0x0BDC u32"),
            "{\"peek\": \"0x0BDC\", \"type\": \"u32\", \"value\": 16383}");
  const nlohmann::json writes = fsim.Answer("writes");
  // Looks for one entry that matches in offset, size and bytes together; other writes and their
  // order do not matter.
  const auto wrote = [&writes](const char* offset, int size, const char* hex) {
    const nlohmann::json expected = {{"offset", offset}, {"size", size}, {"hex", hex}};
    for (const nlohmann::json& write : writes.value("writes", nlohmann::json::array())) {
      if (write == expected) return true;
    }
    return false;
  };
  // The test never asks for this write, so it comes from linkprobe's own linking.
  EXPECT_TRUE(wrote("0x330A", 2, "0000")) << writes;
  // 16383 is 0x3FFF, logged as four bytes with the lowest first.
  EXPECT_TRUE(wrote("0x0BDC", 4, "ff3f0000")) << writes;
}

TEST_P(LinkE2eTest, RefusesAServerOfTheWrongVersion) {
  Fsim fsim(target, simDir.path());
  fsim.Run(std::string("serve ") + GetParam());
  fsim.Run("version 0x19980004 0xFADE0001");
  Finished refused = Probe({"read", "0x3304", "u32"});
  EXPECT_EQ(refused.exitCode, 1);
  // The message depends on the class name, as a server found under FS98MAIN may also be
  // WideClient.
  EXPECT_EQ(refused.output,
            std::string(GetParam()) == "FS98MAIN"
                ? "Maybe running on WideClient, but FS not running on Server, or wrong FSUIPC\n"
                : "Incorrect version of FSUIPC, or not FSUIPC\n");
}

INSTANTIATE_TEST_SUITE_P(ServerClasses, LinkE2eTest, ::testing::Values("FS98MAIN", "UIPCMAIN"));

TEST(LinkE2eNoServerTest, WithoutFsimTheLinkCannotBeMade) {
  const Target& target = Target::FromEnvironment();
  TempDir simDir;
  Finished probe =
      RunProgram(target, target.Program("linkprobe"), {"read", "0x3304", "u32"}, simDir.path());
  EXPECT_EQ(probe.exitCode, 1);
  EXPECT_EQ(probe.output, "Cannot link to FSUIPC or WideClient\n");
}

TEST(LinkE2eNoServerTest, AServerThatVanishedIsNotFoundAgain) {
  const Target& target = Target::FromEnvironment();
  TempDir simDir;
  {
    Fsim fsim(target, simDir.path());
    fsim.Run("serve FS98MAIN");
    Finished before =
        RunProgram(target, target.Program("linkprobe"), {"read", "0x3304", "u32"}, simDir.path());
    // Shows that the link worked, so the later failure is due to the server's end.
    ASSERT_EQ(before.exitCode, 0);
    fsim.process().Signal(SIGKILL);  // no clean-up: a stale socket or a dead window stays
    // The second probe must not start while the killed process may still be there to answer.
    ASSERT_TRUE(fsim.process().Wait(30s));
  }
  Finished after =
      RunProgram(target, target.Program("linkprobe"), {"read", "0x3304", "u32"}, simDir.path());
  EXPECT_EQ(after.exitCode, 1);
  // The same message as when no server ever ran: what the killed one left behind must not pass for
  // a server.
  EXPECT_EQ(after.output, "Cannot link to FSUIPC or WideClient\n");
}

}  // namespace
}  // namespace merrow::e2e
