#pragma once
// What the process tests share: which build they run (natively or the Windows build under
// Wine, from the environment ctest gives them), fsim driven through its script, programs run
// to their end, staged program folders, temporary folders and polling.

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/child_process.h"
#include "tests/support/temp_folder.h"

namespace merrow::e2e {

using namespace std::chrono_literals;

struct Target {
  bool windows = false;
  std::string buildDir;  // the CMake build folder of the build under test
  std::string binDir;    // its bin/
  std::string wineHome;  // HOME of the private Wine prefix (Windows build only)

  // MERROW_E2E_TARGET=windows: the Windows build beside this one, under Wine; else this build.
  static const Target& FromEnvironment();
  // The program's path in bin/ (with ".exe" for the Windows build).
  std::string Program(const std::string& name) const;
  // argv for running a program of this build: under Wine for the Windows build.
  std::vector<std::string> Command(const std::string& programPath,
                                   const std::vector<std::string>& args) const;
  // A path as the programs of this build name it: under Wine through drive Z:.
  std::string SeenPath(const std::string& path) const;
  // The environment for a program of this build: the simulator folder, and Wine's settings
  // (with HOME moved to home when it is given, where Wine's sound library reads its settings),
  // and no message box that would wait for a click.
  std::vector<std::pair<std::string, std::string>> Environment(const std::string& simDir,
                                                               const std::string& home = {}) const;
};

class TempDir {
 public:
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  test_support::TempFolder folder_{"merrow-e2e"};
  std::string path_ = folder_.path().string();
};

// Polls until the condition holds or the time-out passes; true when it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 30s,
               std::chrono::milliseconds poll = 50ms);

// fsim of the build under test, driven command by command through its standard input.
class Fsim {
 public:
  // home: as for Target::Environment.
  Fsim(const Target& target, const std::string& simDir, const std::string& home = {});
  ~Fsim();  // quits fsim and waits for it
  // Sends one script line and returns fsim's answer line; fails the test (and returns "")
  // when no answer comes within the time-out.
  std::string Run(const std::string& line, std::chrono::milliseconds timeout = 30s);
  // The answer as a JSON object; fails the test (and returns null) when it is none.
  nlohmann::json Answer(const std::string& line, std::chrono::milliseconds timeout = 30s);
  // Pokes "OFFSET TYPE VALUE" into the state; fails the test (and returns false) when fsim
  // does not answer that it did.
  bool Poke(const std::string& offsetTypeValue);
  platform::posix::ChildProcess& process() { return *process_; }

 private:
  std::unique_ptr<platform::posix::ChildProcess> process_;
};

struct Finished {
  int exitCode = -1;  // -1: still running at the time-out (then killed)
  std::string output;
  std::string errorOutput;
};

// Runs a program of the build under test to its end.
Finished RunProgram(const Target& target, const std::string& programPath,
                    const std::vector<std::string>& args, const std::string& simDir,
                    std::chrono::milliseconds timeout = 60s);

using EnvironmentList = std::vector<std::pair<std::string, std::string>>;

// A started program of the build under test (for programs that run until stopped), with the
// extra variables in its environment.
std::unique_ptr<platform::posix::ChildProcess> StartProgram(
    const Target& target, const std::string& programPath, const std::vector<std::string>& args,
    const std::string& simDir, const std::string& home = {}, const EnvironmentList& extra = {});

// Installs the build under test into the folder (cmake --install), the runnable program folder.
void StageInstall(const Target& target, const std::string& folder);

// The companion program installed into a folder of its own, as the user runs it.
class StagedCompanion {
 public:
  explicit StagedCompanion(const Target& target);
  std::string File(const std::string& name) const { return folder_.File(name); }
  const std::string& folder() const { return folder_.path(); }
  std::string ProgramPath() const;
  void WriteSettings(const std::string& text) const;
  std::unique_ptr<platform::posix::ChildProcess> Start(const std::string& simDir,
                                                       const std::string& home = {},
                                                       const EnvironmentList& extra = {}) const;
  // The log's lines, each ended by CR LF; an unfinished last line is left out.
  std::vector<std::string> LogLines() const;
  std::size_t LogCount(const std::string& line) const;
  bool LogHas(const std::string& line) const { return LogCount(line) != 0; }

 private:
  const Target& target_;
  TempDir folder_;
};

// Empty when there is no such file (yet).
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

}  // namespace merrow::e2e
