/*
 * Runs lines through a Script and compares the kinds and texts of its answers, for the control
 * commands and two small commands registered here. Locking is asked for by line without running
 * anything, and the number parsers are called directly to see that the codec's errors arrive as
 * CommandError.
 */
#include "sim/script/script.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "sim/script/control_commands.h"

namespace merrow::sim {
namespace {

class ScriptRegistryTest : public ::testing::Test {
 protected:
  ScriptRegistryTest() {
    AddControlCommands(script, stopRequested);
    script.Add("wait-here", "wait-here: waits for nothing", CommandLocking::kWithoutLock,
               [](const Command&, JsonWriter& json) { json.Bool(true); });
  }

  // Declared before the script, so it outlives the sleep handler that refers to it.
  std::atomic<bool> stopRequested{false};
  Script script;
};

TEST_F(ScriptRegistryTest, HelpListsEveryCommandWithItsDescription) {
  // The map sorts the names, so the list does not follow the order of registration, which was
  // sleep, quit, help, wait-here.
  EXPECT_EQ(script.RunLine("help"),
            R"({"help": [{"name": "help", "description": "help: lists every command with its )"
            R"(description"}, {"name": "quit", "description": "quit: ends the script"}, )"
            R"({"name": "sleep", "description": "sleep SECONDS: pauses the script, the page and )"
            R"(cycles going on", "withoutLock": true}, {"name": "wait-here", "description": )"
            R"("wait-here: waits for nothing", "withoutLock": true}]})");
  // help takes no arguments, so ExpectArgCount throws and Run turns that into an error answer.
  EXPECT_EQ(script.Run("help me").kind, ScriptAnswer::Kind::kError);
}

TEST_F(ScriptRegistryTest, AnswersAreTypedAndAnUnknownCommandNamesHelp) {
  const ScriptAnswer unknown = script.Run("fly 3");
  EXPECT_EQ(unknown.kind, ScriptAnswer::Kind::kError);
  EXPECT_EQ(unknown.text, R"j({"error": "unknown command \"fly\" (help lists the commands)"})j");
  EXPECT_EQ(script.Run("  # a comment").kind, ScriptAnswer::Kind::kNone);
  // quit only sets a flag and Run does not look at it, so the echo further down still gets its
  // answer.
  const ScriptAnswer quit = script.Run("quit");
  EXPECT_EQ(quit.kind, ScriptAnswer::Kind::kAnswer);
  EXPECT_EQ(quit.text, R"({"quit": true})");
  // An answer whose text starts as an error answer does is still an answer.
  script.Add("echo", "echo: answers its rest", CommandLocking::kUnderLock,
             [](const Command& command, JsonWriter& json) { json.String(command.rest); });
  EXPECT_EQ(script.Run(R"(echo {"error")").kind, ScriptAnswer::Kind::kAnswer);
}

TEST_F(ScriptRegistryTest, TheLockingOfALineIsItsCommands) {
  EXPECT_EQ(script.LockingOf("sleep 1"), CommandLocking::kWithoutLock);
  // Leading blanks and the line end are dropped before the name is looked up.
  EXPECT_EQ(script.LockingOf("  wait-here\r\n"), CommandLocking::kWithoutLock);
  EXPECT_EQ(script.LockingOf("quit"), CommandLocking::kUnderLock);
  EXPECT_EQ(script.LockingOf("no-such-command"), CommandLocking::kUnderLock);
  // A comment line has an empty name, so the sleep inside it is not looked up and the default
  // applies.
  EXPECT_EQ(script.LockingOf("# sleep 1"), CommandLocking::kUnderLock);
}

TEST(ScriptNumbersTest, TheCodecsErrorsBecomeCommandErrors) {
  EXPECT_EQ(ParseNumber("0x10"), 16u);
  EXPECT_EQ(ParseInteger("-5", -10, 10), -5);
  EXPECT_DOUBLE_EQ(ParseDouble("2.5"), 2.5);
  // Gives the text of the CommandError, or a fixed text when nothing is thrown; an exception of
  // another type passes through and fails the test.
  const auto errorOf = [](const auto& parse) {
    try {
      parse();
    } catch (const CommandError& error) {
      return std::string(error.what());
    }
    return std::string("no CommandError");
  };
  EXPECT_EQ(errorOf([] { ParseNumber("x1"); }), R"("x1" is not a number)");
  EXPECT_EQ(errorOf([] { ParseInteger("11", -10, 10); }), R"("11" is out of range (-10 to 10))");
  EXPECT_EQ(errorOf([] { ParseDouble("inf"); }), R"("inf" is not a decimal number)");
}

}  // namespace
}  // namespace merrow::sim
