#pragma once
// A child program with pipes on its standard streams, for the process tests and benchmarks
// that drive fsim and the kit's programs.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace merrow::platform::posix {

class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> environment;  // added to our own
    std::string workingDirectory;                                  // empty: ours
  };

  // Throws std::runtime_error when the program cannot be started.
  explicit ChildProcess(const Options& options);
  ~ChildProcess();  // kills the child if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // False when the child no longer reads its input.
  bool WriteLine(const std::string& line);
  void CloseInput();
  // The next line of standard output without its line end, or nothing by the time-out or
  // at the end of the output.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // The exit status (or 128 + signal), or nothing when it is still running at the time-out.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  void Signal(int signalNumber);
  pid_t pid() const { return pid_; }
  // Everything the child wrote to standard error so far.
  std::string errorOutput();

 private:
  void DrainError();
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
  std::string outputBuffer_;
  std::string errorBuffer_;
  bool outputEnded_ = false;
  std::optional<int> status_;
};

}  // namespace merrow::platform::posix
