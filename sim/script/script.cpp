/*
 * Turns a line into a command, finds its handler by name and collects what it writes as JSON
 * lines. Run opens an object and writes its first key before the handler gets the writer, and
 * closes the objects once the handler has returned; an exception from the handler becomes a single
 * error answer instead. Single-answer commands are stored as multi-answer ones, so Run has one
 * path for both. LockingOf parses the line by itself, so a caller can settle the lock before
 * calling Run.
 */
#include "sim/script/script.h"

#include <deque>
#include <exception>
#include <utility>

#include "link/offset_value.h"

namespace merrow::sim {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

ScriptAnswer ErrorAnswer(const std::string& text) {
  JsonWriter json;
  json.BeginObject().Key("error").String(text).EndObject();
  return {ScriptAnswer::Kind::kError, json.text()};
}

// The offset-value codec's parsers, their errors the script's.
template <typename Parse>
auto AsCommandError(Parse parse) {
  try {
    return parse();
  } catch (const link::OffsetValueError& error) {
    throw CommandError(error.what());
  }
}

}  // namespace

void Script::Add(const std::string& name, std::string description, CommandLocking locking,
                 Handler handler) {
  // The adapter calls answer() exactly once, before the handler runs, so a plain handler cannot
  // end in the "gave no answer" error.
  AddMulti(name, std::move(description), locking,
           [handler = std::move(handler)](const Command& command, const AnswerWriter& answer) {
             handler(command, answer());
           });
}

void Script::AddMulti(const std::string& name, std::string description, CommandLocking locking,
                      MultiHandler handler) {
  commands_[name] = {std::move(description), locking, std::move(handler)};
}

ScriptAnswer Script::Run(const std::string& line) {
  const Command command = ParseCommand(line);
  if (command.name.empty()) return {};
  const auto found = commands_.find(command.name);
  if (found == commands_.end()) {
    return ErrorAnswer("unknown command \"" + command.name + "\" (help lists the commands)");
  }
  try {
    std::deque<JsonWriter> answers;  // a deque keeps the writers handed out where they are
    found->second.handler(command, [&answers, &command]() -> JsonWriter& {
      answers.emplace_back().BeginObject().Key(command.name);
      return answers.back();
    });
    if (answers.empty()) return ErrorAnswer(command.name + ": gave no answer");
    std::string text;
    // The objects are closed only now, since a handler may still write to an earlier writer after
    // starting the next answer.
    for (JsonWriter& json : answers) {
      json.EndObject();
      if (!text.empty()) text += '\n';
      text += json.text();
    }
    return {ScriptAnswer::Kind::kAnswer, std::move(text)};
  } catch (const std::exception& error) {
    // The answers already begun are gone with the deque, so a command that fails halfway answers
    // the error alone.
    return ErrorAnswer(command.name + ": " + error.what());
  }
}

CommandLocking Script::LockingOf(const std::string& line) const {
  const auto found = commands_.find(ParseCommand(line).name);
  return found == commands_.end() ? CommandLocking::kUnderLock : found->second.locking;
}

Command ParseCommand(const std::string& line) {
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
  const std::string text = line.substr(0, end);

  Command command;
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  // A '#' makes a comment only as the first non-blank character; further on it is part of a word.
  if (pos == text.size() || text[pos] == '#') return command;

  const auto nextWord = [&text, &pos] {
    const std::size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos])) ++pos;
    std::string word = text.substr(start, pos - start);
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return word;
  };
  command.name = nextWord();
  // Taken before the loop below moves pos. For "echo  a  b " the name is "echo", rest is "a  b "
  // with its blanks kept, and args are "a" and "b".
  command.rest = text.substr(pos);
  while (pos < text.size()) command.args.push_back(nextWord());
  return command;
}

std::uint32_t ParseNumber(const std::string& text) {
  return AsCommandError([&text] { return link::ParseNumber(text); });
}

std::int64_t ParseInteger(const std::string& text, std::int64_t min, std::int64_t max) {
  return AsCommandError([&] { return link::ParseInteger(text, min, max); });
}

double ParseDouble(const std::string& text) {
  return AsCommandError([&text] { return link::ParseDecimal(text); });
}

const std::string& Arg(const Command& command, std::size_t index) {
  // The text counts from 1, so a missing index 0 reads "argument 1 is missing".
  if (index >= command.args.size()) {
    throw CommandError("argument " + std::to_string(index + 1) + " is missing");
  }
  return command.args[index];
}

std::string RestAfterArgs(const Command& command, std::size_t count) {
  const std::string& rest = command.rest;
  std::size_t pos = 0;
  // With the rest "a  b c", a count of 1 gives "b c"; a count past the last word stops at the end
  // and gives an empty text.
  for (std::size_t word = 0; word < count; ++word) {
    while (pos < rest.size() && !IsBlank(rest[pos])) ++pos;
    while (pos < rest.size() && IsBlank(rest[pos])) ++pos;
  }
  return rest.substr(pos);
}

void ExpectArgCount(const Command& command, std::size_t min, std::size_t max) {
  const std::size_t count = command.args.size();
  if (count < min || count > max) {
    std::string wanted =
        min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
    // The plural follows max: 0 to 0 gives "takes 0 arguments", 0 to 1 gives "takes 0 to 1
    // argument".
    throw CommandError("takes " + wanted + " argument" + (max == 1 ? "" : "s") + ", got " +
                       std::to_string(count));
  }
}

}  // namespace merrow::sim
