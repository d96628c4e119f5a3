/*
 * Runs script lines for the offset and control commands and compares the JSON answers character
 * for character. The fixture gives each test a fresh state, so bytes, logged writes and the
 * wait-write position do not carry over between tests. Client writes are made directly on the
 * state, while pokes go through the script and must stay out of the write log. Two tests use a
 * second thread to end a running wait, once by a write and once by the stop flag.
 */
#include "sim/model/state_commands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sim/model/state.h"
#include "sim/script/control_commands.h"

namespace merrow::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest() {
    AddControlCommands(script, stopRequested);
    AddStateCommands(script, state, stopRequested);
  }
  std::string Run(const std::string& line) { return script.RunLine(line); }

  // The script comes after the state and the flag, so it is destroyed first, while what its
  // commands were registered with still exists.
  SimState state;
  std::atomic<bool> stopRequested{false};
  Script script;
};

struct RoundTrip {
  std::string type;
  std::string pokedValue;
  std::string peekedValue;  // as JSON
  // Lower-case digits in memory order, low byte first: 0x1234 as u16 is 3412. Half the length is
  // the LEN of the hex peek.
  std::string bytesHex;
};

TEST_F(ScriptTest, PokeAndPeekRoundTripEveryType) {
  // Mostly the ends of the ranges. 0xFFFF as s16 is a bit pattern and reads back as -1, while
  // -0x10 carries its own sign and gives -16.
  const std::vector<RoundTrip> cases = {
      {"u8", "255", "255", "ff"},
      {"u16", "0x1234", "4660", "3412"},
      {"u32", "4294967295", "4294967295", "ffffffff"},
      {"u32", "0xFFFFFFFF", "4294967295", "ffffffff"},
      {"s8", "-128", "-128", "80"},
      {"s8", "127", "127", "7f"},
      {"s16", "-2", "-2", "feff"},
      {"s16", "0xFFFF", "-1", "ffff"},
      {"s32", "-2147483648", "-2147483648", "00000080"},
      {"s32", "-0x10", "-16", "f0ffffff"},
      {"f64", "-1.5", "-1.5", "000000000000f8bf"},
      {"f64", "0.1", "0.1", "9a9999999999b93f"},
      {"f64", "1e3", "1000", "0000000000408f40"},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.type + " " + c.pokedValue);
    EXPECT_EQ(Run("poke 0x3D00 " + c.type + " " + c.pokedValue),
              R"({"poke": "0x3D00", "ok": true})");
    EXPECT_EQ(Run("peek 0x3D00 " + c.type),
              R"({"peek": "0x3D00", "type": ")" + c.type + R"(", "value": )" + c.peekedValue + "}");
    const std::string length = std::to_string(c.bytesHex.size() / 2);
    EXPECT_EQ(Run("peek 0x3D00 hex " + length),
              R"({"peek": "0x3D00", "type": "hex", "value": ")" + c.bytesHex + R"("})");
  }
  EXPECT_TRUE(state.TakeWrites().empty()) << "pokes are not client writes";
}

TEST_F(ScriptTest, StrPokesTheRestOfTheLineAndPeeksItAsUnicode) {
  // The literal is split because a \x escape would take the 2 as a further hex digit. Both blanks
  // behind str are skipped, but the # and the trailing blanks belong to the text. The one byte
  // 0xDF is answered as UTF-8, C3 9F.
  EXPECT_EQ(Run("poke 0x3380 str  Fernkomp\xDF"
                "2 # not a comment  "),
            R"({"poke": "0x3380", "ok": true})");
  EXPECT_EQ(Run("peek 0x3380 str 64"),
            "{\"peek\": \"0x3380\", \"type\": \"str\", \"value\": \"Fernkomp\xC3\x9F"
            "2 # not a comment  \"}");
  // Fernkomp fills 0x3380 to 0x3387, so this peek starts at the byte 0xDF.
  EXPECT_EQ(Run("peek 0x3388 hex 3"), R"({"peek": "0x3388", "type": "hex", "value": "df3220"})");
  // 8 letters, 0xDF and the 19 bytes from the 2 to the last blank make 28.
  EXPECT_EQ(state.Read(0x3380 + 28, 1), Bytes{0}) << "the text is followed by one 0 byte";

  // An empty text still pokes its 0 byte, which ends the string although the older text goes on
  // behind it.
  EXPECT_EQ(Run("poke 0x3380 str"), R"({"poke": "0x3380", "ok": true})");
  EXPECT_EQ(Run("peek 0x3380 str 8"), R"({"peek": "0x3380", "type": "str", "value": ""})");
  // Quote and backslash are poked as they stand; the backslashes in front of them come from the
  // JSON answer.
  EXPECT_EQ(Run("poke 0x3380 str \"q\"\\"), R"({"poke": "0x3380", "ok": true})");
  EXPECT_EQ(Run("peek 0x3380 str 8"), R"({"peek": "0x3380", "type": "str", "value": "\"q\"\\"})");
}

TEST_F(ScriptTest, HexPokeTakesDigitsOfEitherCase) {
  EXPECT_EQ(Run("poke 0x0100 hex 0A0bFf"), R"({"poke": "0x0100", "ok": true})");
  EXPECT_EQ(state.Read(0x0100, 3), (Bytes{0x0A, 0x0B, 0xFF}));
  EXPECT_EQ(Run("peek 0x0100 hex 0"), R"({"peek": "0x0100", "type": "hex", "value": ""})");
  // The last offset of the space still takes a single byte.
  EXPECT_EQ(Run("poke 0xFFFF u8 1"), R"({"poke": "0xFFFF", "ok": true})");
}

TEST_F(ScriptTest, BadCommandsAnswerAnErrorAndChangeNothing) {
  // Some lines sit just past a limit: abc needs four bytes with its 0 and only two are left at
  // 0xFFFE, and 0x100 has one bit too many for s8. A length of 0xFFFFFFFF added to 0x3304 in 32
  // bits would wrap to 0x3303, which looks like a valid end.
  const std::vector<std::string> lines = {
      "launch",
      "Peek 0x3304 u32",
      "peek 0x3304 u64",
      "peek 0x10000 u8",
      "peek -1 u8",
      "peek 0x3304",
      "peek 0xFFFE u32",
      "peek 0xFFFF hex 2",
      "peek 0x3304 str",
      "peek 0x3304 u32 4",
      "peek 0x3304 hex 0xFFFFFFFF",
      "poke 0x0100 u8 256",
      "poke 0x0100 u16 -1",
      "poke 0x0100 s8 -129",
      "poke 0x0100 s8 0x100",
      "poke 0x0100 s32 2147483648",
      "poke 0x0100 u32 12z",
      "poke 0x0100 u32 0x",
      "poke 0x0100 u32",
      "poke 0x0100 u32 1 2",
      "poke 0x0100",
      "poke 0xFFFE u32 1",
      "poke 0xFFFE str abc",
      "poke 0x0100 f64 abc",
      "poke 0x0100 f64 nan",
      "poke 0x0100 f64 1e999",
      "poke 0x0100 hex 123",
      "poke 0x0100 hex 12zz",
      "version 1",
      "version 0x100000000 1",
      "writes now",
      "sleep -1",
      "sleep soon",
      "sleep 100000",
      "wait-write 0x0BDC",
      "wait-write 0x10000 1",
      "quit now",
  };
  // The whole space is compared, so a poke that wrote its first bytes before failing would show
  // too.
  const Bytes before = state.Read(0, kOffsetSpaceBytes);
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::string answer = Run(line);
    // rfind from position 0 matches only at the start of the answer.
    EXPECT_EQ(answer.rfind(R"({"error": ")", 0), 0u) << answer;
    EXPECT_GT(answer.size(), std::string(R"({"error": ""})").size()) << "the error says why";
  }
  EXPECT_EQ(state.Read(0, kOffsetSpaceBytes), before);
  EXPECT_FALSE(script.quitRequested());
  // 429391877 is 0x19980005, the value a fresh state holds here.
  EXPECT_EQ(Run("peek 0x3304 u32"), R"({"peek": "0x3304", "type": "u32", "value": 429391877})");
}

TEST_F(ScriptTest, BlankLinesAndCommentsAnswerNothing) {
  for (const std::string line : {"", "   ", "\t", "# a comment", "   # indented", "\r", "\r\n"}) {
    EXPECT_EQ(Run(line), "") << '"' << line << '"';
  }
  // Tabs, repeated blanks and a line end of \r\n all separate or end words.
  EXPECT_EQ(Run("  peek\t0x3308  u32 \r\n"),
            R"({"peek": "0x3308", "type": "u32", "value": 4208852993})");
}

TEST_F(ScriptTest, VersionSetsBothVersionOffsets) {
  EXPECT_EQ(Run("version 0x19980004 4208852994"),
            R"({"version": "0x19980004", "sim": "0xFADE0002", "ok": true})");
  // The two u32 offsets are adjacent, so one read shows both, each low byte first.
  EXPECT_EQ(state.Read(0x3304, 8), (Bytes{0x04, 0x00, 0x98, 0x19, 0x02, 0x00, 0xDE, 0xFA}));
  EXPECT_EQ(Run("writes"), R"({"writes": []})");
}

TEST_F(ScriptTest, WritesAnswersEveryClientWriteSinceTheLastOnce) {
  state.ClientWrite(0x0D0C, Bytes{0x12, 0x00});
  // A write of no bytes is logged as well, and the two writes to 0x0D0C stay separate entries in
  // order of arrival.
  state.ClientWrite(0x3380, Bytes{});
  state.ClientWrite(0x0D0C, Bytes{0xAB, 0xCD});
  EXPECT_EQ(Run("writes"), R"({"writes": [{"offset": "0x0D0C", "size": 2, "hex": "1200"}, )"
                           R"({"offset": "0x3380", "size": 0, "hex": ""}, )"
                           R"({"offset": "0x0D0C", "size": 2, "hex": "abcd"}]})");
  EXPECT_EQ(Run("writes"), R"({"writes": []})");
}

TEST_F(ScriptTest, WaitWriteCountsWritesSinceThePreviousWaitWrite) {
  state.ClientWrite(0x0BDA, Bytes{1, 2, 3, 4});  // covers 0x0BDC, before any wait-write
  EXPECT_EQ(Run("wait-write 0x0BDC 0"), R"({"wait-write": "0x0BDC", "ok": true})");
  EXPECT_EQ(Run("wait-write 0x0BDC 0.05"), R"({"wait-write": "0x0BDC", "ok": false})")
      << "a write counts for one wait-write only";

  // These miss on either side: one starts at 0x0BDE, the other ends with 0x0BDB.
  state.ClientWrite(0x0BDE, Bytes{1, 2});
  state.ClientWrite(0x0BD8, Bytes{1, 2, 3, 4});
  EXPECT_EQ(Run("wait-write 0x0BDC 0.05"), R"({"wait-write": "0x0BDC", "ok": false})")
      << "writes next to the offset do not cover it";

  state.ClientWrite(0x0D0C, Bytes{1, 2});
  // Logged behind the write the next wait matches, which shows that the cursor goes to the end of
  // the log and not just past the match.
  state.ClientWrite(0x0BDC, Bytes{1});
  EXPECT_EQ(Run("wait-write 0x0D0D 0"), R"({"wait-write": "0x0D0D", "ok": true})");
  EXPECT_EQ(Run("wait-write 0x0BDC 0"), R"({"wait-write": "0x0BDC", "ok": false})")
      << "the previous wait-write moved the cursor past every earlier write";

  // The delay lets the wait begin first, but the test passes in either order, as the write is
  // newer than the last wait-write.
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state.ClientWrite(0x0BDC, Bytes{0x12, 0x34});
  });
  EXPECT_EQ(Run("wait-write 0x0BDC 30"), R"({"wait-write": "0x0BDC", "ok": true})");
  writer.join();
  // Waiting takes nothing out of the log, so `writes` still holds this write as its last entry.
  EXPECT_NE(Run("writes").find(R"({"offset": "0x0BDC", "size": 2, "hex": "1234"}]})"),
            std::string::npos);
}

TEST_F(ScriptTest, AStopRequestEndsWaitsEarly) {
  std::thread stopper([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stopRequested.store(true);
  });
  EXPECT_EQ(Run("wait-write 0x0BDC 60"),
            R"({"wait-write": "0x0BDC", "ok": false, "interrupted": true})");
  stopper.join();
  // The flag stays set, so a sleep begun after the request ends early as well.
  EXPECT_EQ(Run("sleep 60"), R"({"sleep": 60, "interrupted": true})");
}

TEST_F(ScriptTest, SleepAndQuit) {
  EXPECT_EQ(Run("sleep 0.01"), R"({"sleep": 0.01})");
  EXPECT_EQ(Run("sleep 0"), R"({"sleep": 0})");
  EXPECT_FALSE(script.quitRequested());
  EXPECT_EQ(Run("quit"), R"({"quit": true})");
  EXPECT_TRUE(script.quitRequested());
}

}  // namespace
}  // namespace merrow::sim
