/*
 * A detached thread reads lines and queues them with their outcome; Next takes them from the front
 * under the same mutex, waiting on the condition variable. Queue, mutex and end flag live in a
 * Shared block that the reader and the thread both own, so either may go first. Once the thread
 * has set ended, it adds no more lines.
 */
#include "sim/script/line_reader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>

namespace merrow::sim {

namespace {

enum class LineRead { kLine, kTooLong, kEnd };

// Keeps at most two bytes past the limit, enough to tell a line that fits with its carriage
// return from one too long, so that a line of any length costs no more memory than that.
LineRead ReadBoundedLine(std::streambuf& input, std::string& line) {
  line.clear();
  bool anyByte = false;
  for (;;) {
    const std::streambuf::int_type next = input.sbumpc();
    // An end of input right after a line end, or at the very start, is no line; after an
    // unfinished last line it closes that line.
    if (next == std::streambuf::traits_type::eof() && !anyByte) return LineRead::kEnd;
    if (next == std::streambuf::traits_type::eof() || next == '\n') break;
    anyByte = true;
    // At most 65538 bytes are kept, so a longer line stays too long even if its last kept byte is
    // a carriage return: 65537 still exceeds 65536.
    if (line.size() <= LineReader::kMostLineBytes + 1) {
      line += std::streambuf::traits_type::to_char_type(next);
    }
  }
  std::size_t length = line.size();
  // The carriage return is left out of the count only; it stays in the line handed on.
  if (length > 0 && line.back() == '\r') --length;
  return length > LineReader::kMostLineBytes ? LineRead::kTooLong : LineRead::kLine;
}

}  // namespace

struct LineReader::Shared {
  std::mutex mutex;
  std::condition_variable lineReady;
  std::deque<std::pair<Result, std::string>> lines;
  bool ended = false;
  std::unique_ptr<std::istream> ownedInput;
};

LineReader::LineReader(std::istream& input) : shared_(std::make_shared<Shared>()) {
  Start(input);
}

LineReader::LineReader(std::unique_ptr<std::istream> input) : shared_(std::make_shared<Shared>()) {
  shared_->ownedInput = std::move(input);
  Start(*shared_->ownedInput);
}

LineReader::~LineReader() = default;

void LineReader::Start(std::istream& input) {
  // The copy of shared_ keeps a stream owned by Shared alive for the thread, which the reference
  // alone would not.
  std::thread([shared = shared_, &input] {
    std::string line;
    std::size_t lineNumber = 0;
    LineRead read = LineRead::kEnd;
    while (input.rdbuf() != nullptr &&
           (read = ReadBoundedLine(*input.rdbuf(), line)) != LineRead::kEnd) {
      ++lineNumber;
      // Taken only after the line is read, so a silent input does not hold the mutex against Next.
      std::lock_guard lock(shared->mutex);
      if (read == LineRead::kTooLong) {
        shared->lines.emplace_back(Result::kTooLong, "line " + std::to_string(lineNumber) +
                                                         " is longer than " +
                                                         std::to_string(kMostLineBytes) + " bytes");
      } else {
        shared->lines.emplace_back(Result::kLine, std::move(line));
      }
      shared->lineReady.notify_one();
    }
    std::lock_guard lock(shared->mutex);
    shared->ended = true;
    shared->lineReady.notify_one();
  }).detach();
}

LineReader::Result LineReader::Next(std::chrono::milliseconds timeout, std::string& line) {
  std::unique_lock lock(shared_->mutex);
  shared_->lineReady.wait_for(lock, timeout,
                              [this] { return !shared_->lines.empty() || shared_->ended; });
  // Queued lines go out before the end is told, so none is lost when the thread finishes first.
  if (!shared_->lines.empty()) {
    const Result result = shared_->lines.front().first;
    line = std::move(shared_->lines.front().second);
    shared_->lines.pop_front();
    return result;
  }
  return shared_->ended ? Result::kEnd : Result::kTimeout;
}

}  // namespace merrow::sim
