#pragma once
// fsim serving FS98MAIN for the benchmarks: the one MERROW_SIM_DIR names if it serves already,
// else one of our own from beside the benchmark program, in a folder of its own.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "link/protocol.h"
#include "platform/ipc.h"
#include "platform/posix/child_process.h"

namespace merrow::bench {

class BenchServer {
 public:
  BenchServer() {
    using namespace std::chrono_literals;
    auto probe = platform::MakeSystemIpc();
    if (probe->FindWindowByClass(link::kFs98MainClass) != 0) return;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    simDir_ = std::filesystem::temp_directory_path() / ("merrow-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(simDir_);
    // The link trusts only a folder no other user may write to.
    std::filesystem::permissions(simDir_, std::filesystem::perms::owner_all);
    setenv("MERROW_SIM_DIR", simDir_.c_str(), 1);
    platform::posix::ChildProcess::Options options;
    options.argv = {(self.parent_path() / "fsim").string()};
    fsim_ = std::make_unique<platform::posix::ChildProcess>(options);
    fsim_->WriteLine(std::string("serve ") + link::kFs98MainClass);
    if (!fsim_->ReadLine(30s)) throw std::runtime_error("fsim did not start serving");
  }
  BenchServer(const BenchServer&) = delete;
  BenchServer& operator=(const BenchServer&) = delete;
  ~BenchServer() {
    using namespace std::chrono_literals;
    if (fsim_) {
      fsim_->WriteLine("quit");
      fsim_->Wait(10s);
      fsim_.reset();
      std::filesystem::remove_all(simDir_);
    }
  }

  // Whether the server is our own fsim, whose script Run reaches.
  bool ownServer() const { return fsim_ != nullptr; }

  // Runs one line of fsim's script and gives its answer. Throws std::runtime_error when the
  // server is not our own, fsim does not answer or answers an error.
  std::string Run(const std::string& line) {
    using namespace std::chrono_literals;
    if (!fsim_) throw std::runtime_error("the simulator serving is not this benchmark's own fsim");
    if (!fsim_->WriteLine(line)) throw std::runtime_error("fsim no longer reads its script");
    const std::optional<std::string> answer = fsim_->ReadLine(30s);
    if (!answer) throw std::runtime_error("fsim did not answer \"" + line + "\"");
    if (answer->starts_with("{\"error\"")) {
      throw std::runtime_error("fsim refused \"" + line + "\": " + *answer);
    }
    return *answer;
  }

 private:
  std::filesystem::path simDir_;
  std::unique_ptr<platform::posix::ChildProcess> fsim_;
};

}  // namespace merrow::bench
