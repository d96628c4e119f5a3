/*
 * Starts a program with pipes on its three standard streams and talks to it line by line. The
 * constructor keeps one end of each pipe; ReadLine collects output in a buffer and cuts lines from
 * it. ReadLine and Wait also empty the error pipe as they go, because a child that fills it would
 * block. Wait keeps the exit status once it has it, and Signal and the destructor rely on that to
 * leave a finished child's pid alone.
 */
#include "platform/posix/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace merrow::platform::posix {

namespace {
void MakePipe(int fds[2]) {
  // Close-on-exec keeps the pipe ends out of the started program, except for the copies that dup2
  // makes as its streams 0, 1 and 2.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + strerror(errno));
}
}  // namespace

ChildProcess::ChildProcess(const Options& options) {
  if (options.argv.empty()) throw std::runtime_error("no program to start");
  int in[2], out[2], err[2];
  MakePipe(in);
  MakePipe(out);
  MakePipe(err);

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    // An inherited variable that the options also set is left out, so the child sees one value for
    // it.
    for (const auto& [key, value] : options.environment) replaced = replaced || key == name;
    if (!replaced) environment.push_back(text);
  }
  for (const auto& [key, value] : options.environment) environment.push_back(key + "=" + value);
  std::vector<char*> envp;
  // envp and argv point into these strings, which must stay unchanged until the spawn is done.
  for (auto& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = options.argv;
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!options.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
  }
  const int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies now. If the write ends stayed open here, reading the output would
  // never reach its end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    throw std::runtime_error("cannot start " + options.argv[0] + ": " + strerror(spawned));
  }
  input_ = in[1];
  output_ = out[0];
  error_ = err[0];
  // ReadLine reads the output even when poll reported nothing for it, and DrainError reads until
  // nothing is left; blocking descriptors would hang both.
  fcntl(output_, F_SETFL, O_NONBLOCK);
  fcntl(error_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    // Collects the killed child's status so that no zombie remains.
    Wait(std::chrono::seconds(10));
  }
  for (int fd : {input_, output_, error_}) {
    if (fd >= 0) close(fd);
  }
}

bool ChildProcess::WriteLine(const std::string& line) {
  if (input_ < 0) return false;
  const std::string text = line + "\n";
  std::size_t written = 0;
  struct sigaction ignore {
  }, previous{};
  // Without this, writing to a child that has closed its input would end our own process by
  // SIGPIPE; ignored, the write fails instead and the result is false.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  while (written < text.size()) {
    const ssize_t n = write(input_, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  sigaction(SIGPIPE, &previous, nullptr);
  return written == text.size();
}

void ChildProcess::CloseInput() {
  if (input_ >= 0) close(input_);
  // With -1 a later WriteLine returns false and the destructor does not close the descriptor
  // again.
  input_ = -1;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const std::size_t end = outputBuffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = outputBuffer_.substr(0, end);
      outputBuffer_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (outputEnded_) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // This check comes before the read, so a time-out of zero returns only a line that is already
    // buffered.
    if (left.count() <= 0) return std::nullopt;
    pollfd fds[2] = {{output_, POLLIN, 0}, {error_, POLLIN, 0}};
    // Waits for either stream, at most 100 ms a turn, so that error output is taken while a line
    // is awaited.
    poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 100)));
    DrainError();
    char chunk[4096];
    const ssize_t n = read(output_, chunk, sizeof chunk);
    if (n > 0) {
      outputBuffer_.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      outputEnded_ = true;
    }
  }
}

void ChildProcess::DrainError() {
  char chunk[4096];
  ssize_t n;
  while ((n = read(error_, chunk, sizeof chunk)) > 0) {
    errorBuffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::string ChildProcess::errorOutput() {
  DrainError();
  return errorBuffer_;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // A child ended by SIGKILL, signal 9, gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    DrainError();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ChildProcess::Signal(int signalNumber) {
  // Once the status has been collected, the system may give the pid to another process.
  if (!status_ && pid_ > 0) kill(pid_, signalNumber);
}

}  // namespace merrow::platform::posix
