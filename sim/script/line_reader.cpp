#include "sim/script/line_reader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace merrow::sim {

struct LineReader::Shared {
  std::mutex mutex;
  std::condition_variable lineReady;
  std::deque<std::string> lines;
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
  std::thread([shared = shared_, &input] {
    std::string line;
    while (std::getline(input, line)) {
      std::lock_guard lock(shared->mutex);
      shared->lines.push_back(std::move(line));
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
  if (!shared_->lines.empty()) {
    line = std::move(shared_->lines.front());
    shared_->lines.pop_front();
    return Result::kLine;
  }
  return shared_->ended ? Result::kEnd : Result::kTimeout;
}

}  // namespace merrow::sim
