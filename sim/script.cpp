/*
 * Runs text commands and answers each in JSON. RunLine parses a line, looks up the handler by
 * name, lets it open one or more answers and joins them with newlines. Handlers read their
 * arguments through the helpers below, which throw CommandError on bad input; RunLine turns
 * exceptions derived from std::exception into an error answer, so a bad command does not end the
 * script.
 */
#include "sim/script.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <exception>
#include <utility>

namespace merrow::sim {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string ErrorAnswer(const std::string& text) {
  JsonWriter json;
  json.BeginObject().Key("error").String(text).EndObject();
  return json.text();
}

}  // namespace

// Wraps a single-answer handler as a multi-answer one by opening its one answer before the call.
// Adding a name again replaces its handler.
void Script::Add(const std::string& name, Handler handler) {
  handlers_[name] = [handler = std::move(handler)](const Command& command,
                                                   const AnswerWriter& answer) {
    handler(command, answer());
  };
}

void Script::AddMulti(const std::string& name, MultiHandler handler) {
  handlers_[name] = std::move(handler);
}

std::string Script::RunLine(const std::string& line) {
  const Command command = ParseCommand(line);
  // Blank lines and # comments have no name and give no answer at all, not even an error.
  if (command.name.empty()) return "";
  const auto found = handlers_.find(command.name);
  if (found == handlers_.end()) return ErrorAnswer("unknown command \"" + command.name + "\"");
  try {
    std::deque<JsonWriter> answers;  // a deque keeps the writers handed out where they are
    // Each call opens an object and writes the command's name as its key; the handler must supply
    // the value, and the object is closed after it returns.
    found->second(command, [&answers, &command]() -> JsonWriter& {
      answers.emplace_back().BeginObject().Key(command.name);
      return answers.back();
    });
    if (answers.empty()) return ErrorAnswer(command.name + ": gave no answer");
    std::string text;
    for (JsonWriter& json : answers) {
      json.EndObject();
      if (!text.empty()) text += '\n';
      text += json.text();
    }
    return text;
  } catch (const std::exception& error) {
    // Answers opened before the exception are dropped, so the error stands alone.
    return ErrorAnswer(command.name + ": " + error.what());
  }
}

Command ParseCommand(const std::string& line) {
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
  const std::string text = line.substr(0, end);

  Command command;
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos == text.size() || text[pos] == '#') return command;

  // Skips the blanks after the word too, so pos stands on the next word or at the end.
  const auto nextWord = [&text, &pos] {
    const std::size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos])) ++pos;
    std::string word = text.substr(start, pos - start);
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return word;
  };
  command.name = nextWord();
  // Taken before the loop moves pos on, so rest keeps the spacing that args loses: "say a  b"
  // gives rest "a  b" and args "a", "b".
  command.rest = text.substr(pos);
  while (pos < text.size()) command.args.push_back(nextWord());
  return command;
}

std::uint32_t ParseNumber(const std::string& text) {
  // The range check makes the cast lossless.
  return static_cast<std::uint32_t>(ParseInteger(text, 0, 0xFFFFFFFF));
}

std::int64_t ParseInteger(const std::string& text, std::int64_t min, std::int64_t max) {
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  int base = 10;
  // from_chars accepts no 0x prefix, so it is removed here: "0x1F" is read as 1F in base 16,
  // giving 31. A bare "0x" stays decimal and fails at the x.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint64_t magnitude = 0;
  const auto result =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  // On overflow from_chars still moves past all the digits, so "not a number" and "out of range"
  // stay distinct.
  if (digits.empty() || result.ec == std::errc::invalid_argument ||
      result.ptr != digits.data() + digits.size()) {
    throw CommandError("\"" + text + "\" is not a number");
  }
  // The negative side reaches one further, to 2^63, so the smallest int64 can be given.
  const bool tooLarge = result.ec == std::errc::result_out_of_range ||
                        magnitude > (negative ? 0x8000000000000000u : 0x7FFFFFFFFFFFFFFFu);
  std::int64_t value = 0;
  if (!tooLarge) {
    // Negating while unsigned avoids signed overflow: 5 becomes 2^64 - 5, which converts to -5.
    value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  }
  if (tooLarge || value < min || value > max) {
    throw CommandError("\"" + text + "\" is out of range (" + std::to_string(min) + " to " +
                       std::to_string(max) + ")");
  }
  return value;
}

double ParseDouble(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
  // from_chars also reads "inf" and "nan", which isfinite turns away.
  if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
    throw CommandError("\"" + text + "\" is not a decimal number");
  }
  return value;
}

// index counts from 0, the message from 1. The reference lives as long as the command.
const std::string& Arg(const Command& command, std::size_t index) {
  if (index >= command.args.size()) {
    throw CommandError("argument " + std::to_string(index + 1) + " is missing");
  }
  return command.args[index];
}

// Skips count words and the blanks after them: "a  b c" with count 1 gives "b c". With too few
// words the result is empty.
std::string RestAfterArgs(const Command& command, std::size_t count) {
  const std::string& rest = command.rest;
  std::size_t pos = 0;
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
    throw CommandError("takes " + wanted + " argument" + (max == 1 ? "" : "s") + ", got " +
                       std::to_string(count));
  }
}

}  // namespace merrow::sim
