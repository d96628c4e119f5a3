#pragma once
// Reads the script's lines on a thread of its own, so that fsim can wait for the next line
// with a time-out and notice a stop request while its input is silent. A line holds at most
// kMostLineBytes bytes besides its line end; a longer one is skipped up to its end.

#include <chrono>
#include <cstddef>
#include <istream>
#include <memory>
#include <string>

namespace merrow::sim {

class LineReader {
 public:
  static constexpr std::size_t kMostLineBytes = 64 * 1024;

  // kTooLong: the line was longer than kMostLineBytes and is skipped; line holds a text that
  // names it by its number (from 1).
  enum class Result { kLine, kTooLong, kTimeout, kEnd };

  // Reads the stream, which must outlive the reader's thread (std::cin does).
  explicit LineReader(std::istream& input);
  // Reads a stream of its own.
  explicit LineReader(std::unique_ptr<std::istream> input);
  // Leaves a thread still blocked in reading to end with the process.
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its "\n"; kEnd once the input has ended and every line was taken.
  Result Next(std::chrono::milliseconds timeout, std::string& line);

 private:
  struct Shared;
  void Start(std::istream& input);
  std::shared_ptr<Shared> shared_;
};

}  // namespace merrow::sim
