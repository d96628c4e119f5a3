#pragma once
// fsim's script: one command per line, a line whose first non-blank character is '#' is a
// comment, every command answers one JSON object on one line whose first key is the command's
// name. Subsystems of fsim register their commands here, each with a one-line description for
// `help` and whether it runs without the lock the script's loop holds.

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/script/json.h"

namespace merrow::sim {

struct Command {
  std::string name;               // the first word
  std::vector<std::string> args;  // the words after it, split at blanks
  std::string rest;               // the line after the name and its blanks, as it stands
};

// Thrown by a handler for a bad command; the script answers {"error": what} and goes on.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The loop that runs the script holds a lock over fsim's state while a command runs, so that
// the cockpit page and the update cycles wait for it. A command that waits (for time to pass,
// for a client) says so and runs with the lock let go: it may touch only what is thread-safe.
enum class CommandLocking { kUnderLock, kWithoutLock };

// What one line gave: nothing for a blank or comment line, else one or more answer lines, or
// an error answer.
struct ScriptAnswer {
  enum class Kind { kNone, kAnswer, kError };
  Kind kind = Kind::kNone;
  std::string text;  // the JSON lines without their last line end; "" for kNone
};

class Script {
 public:
  // The handler writes the answer's fields after the first key, which the script has
  // already written as Key(name). It does not open or close the object itself.
  using Handler = std::function<void(const Command&, JsonWriter&)>;
  // For a command that answers more than once, each answer on a line of its own: every call
  // of answer() starts the next answer, its first key written, and returns its writer.
  using AnswerWriter = std::function<JsonWriter&()>;
  using MultiHandler = std::function<void(const Command&, const AnswerWriter& answer)>;

  struct Entry {
    std::string description;  // one line, for `help`
    CommandLocking locking = CommandLocking::kUnderLock;
    MultiHandler handler;
  };

  // Registers the command; a name registered again replaces the earlier command.
  void Add(const std::string& name, std::string description, CommandLocking locking,
           Handler handler);
  void AddMulti(const std::string& name, std::string description, CommandLocking locking,
                MultiHandler handler);

  // Runs one line. The answers of a command that answers more than once are joined by "\n";
  // one that starts no answer answers an error. A line end ("\n", "\r\n") left on the line is
  // ignored.
  ScriptAnswer Run(const std::string& line);
  // Run's text: the answer without its line end, or "" for a blank or comment line.
  std::string RunLine(const std::string& line) { return Run(line).text; }

  // How the line's command runs; an unknown command or a blank line runs under the lock.
  CommandLocking LockingOf(const std::string& line) const;
  // Every command by name.
  const std::map<std::string, Entry>& commands() const { return commands_; }

  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }

 private:
  std::map<std::string, Entry> commands_;
  bool quit_ = false;
};

// Splits a line into its command; the name is empty for a blank or comment line.
Command ParseCommand(const std::string& line);

// Argument helpers for handlers; each throws CommandError with a clear text.
std::uint32_t ParseNumber(const std::string& text);  // decimal or 0x hexadecimal
// Decimal with an optional '-', or 0x hexadecimal (also with '-'), within [min, max].
std::int64_t ParseInteger(const std::string& text, std::int64_t min, std::int64_t max);
double ParseDouble(const std::string& text);  // a finite decimal number
const std::string& Arg(const Command& command, std::size_t index);
// The command's rest after its first count words and the blanks behind them, as it stands.
std::string RestAfterArgs(const Command& command, std::size_t count);
// Throws unless the command has between min and max words after its name.
void ExpectArgCount(const Command& command, std::size_t min, std::size_t max);

}  // namespace merrow::sim
