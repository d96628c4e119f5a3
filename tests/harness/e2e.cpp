/*
 * Runs the programs of the build under test as child processes and gives tests their answers,
 * output and files. Target holds the differences between the native build and the Windows build
 * under Wine: program names, argv, paths and environment. Fsim, StartProgram and RunProgram build
 * their child processes from it, and StagedCompanion does the same for a copy installed into a
 * temporary folder. Failures in talking to fsim are reported as test failures and an empty answer,
 * while a failed staging throws.
 */
#include "tests/harness/e2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "tests/support/file_bytes.h"

namespace merrow::e2e {

namespace {
std::string EnvironmentValue(const char* name) {
  // getenv gives null for an unset variable, from which a std::string must not be built; unset
  // therefore reads as empty.
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}
}  // namespace

const Target& Target::FromEnvironment() {
  // Built on the first call and kept to the end of the program, so later changes to the
  // environment have no effect and references to it stay valid.
  static const Target target = [] {
    Target t;
    t.windows = EnvironmentValue("MERROW_E2E_TARGET") == "windows";
    t.buildDir = t.windows ? MERROW_WINDOWS_BUILD_DIR : MERROW_NATIVE_BUILD_DIR;
    t.binDir = t.buildDir + "/bin";
    t.wineHome = MERROW_WINE_HOME;
    return t;
  }();
  return target;
}

std::string Target::Program(const std::string& name) const {
  return binDir + "/" + name + (windows ? ".exe" : "");
}

std::vector<std::string> Target::Command(const std::string& programPath,
                                         const std::vector<std::string>& args) const {
  std::vector<std::string> argv;
  // Wine comes first and takes the program's path as its first argument.
  if (windows) argv.push_back("wine");
  argv.push_back(programPath);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::string Target::SeenPath(const std::string& path) const {
  if (!windows) return path;
  // Needs an absolute path, as Z: is Wine's drive for the root folder: /tmp/a becomes Z:\tmp\a.
  std::string windowsPath = "Z:" + path;
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  return windowsPath;
}

std::vector<std::pair<std::string, std::string>> Target::Environment(
    const std::string& simDir, const std::string& home) const {
  std::vector<std::pair<std::string, std::string>> environment = {{"MERROW_SIM_DIR", simDir}};
  if (windows) {
    // The prefix stays under wineHome even when HOME is moved, so every run uses the same Wine
    // installation. Debug output is turned off to keep Wine's own messages out of the program's
    // error output, and the empty override disables mscoree and mshtml, for which Wine would
    // otherwise offer to install add-ons.
    environment.insert(environment.end(), {{"HOME", home.empty() ? wineHome : home},
                                           {"WINEPREFIX", wineHome + "/prefix"},
                                           {"WINEARCH", "win32"},
                                           {"WINEDEBUG", "-all"},
                                           {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                                           {"MERROW_NO_DIALOG", "1"}});
  }
  return environment;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // Checked before the deadline, so the condition is tried at least once even with a time-out of
    // 0, and once more after the last sleep. The wait can thus run past the time-out by about one
    // poll. The steady clock keeps changes of the system time out of it.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(poll);
  }
}

Fsim::Fsim(const Target& target, const std::string& simDir, const std::string& home) {
  platform::posix::ChildProcess::Options options;
  options.argv = target.Command(target.Program("fsim"), {});
  options.environment = target.Environment(simDir, home);
  process_ = std::make_unique<platform::posix::ChildProcess>(options);
}

Fsim::~Fsim() {
  // The result is ignored because fsim may already have ended. Closing the input afterwards ends
  // its script in any case, and signal 9 ends an fsim that is still running after 30 seconds.
  process_->WriteLine("quit");
  process_->CloseInput();
  if (!process_->Wait(30s)) process_->Signal(9);
}

// Lines and answers are matched by their order alone, one answer line for each line sent.
// ADD_FAILURE does not end the test, so the caller goes on with the empty string.
std::string Fsim::Run(const std::string& line, std::chrono::milliseconds timeout) {
  if (!process_->WriteLine(line)) {
    ADD_FAILURE() << "fsim no longer reads its script (" << line
                  << "): " << process_->errorOutput();
    return "";
  }
  const std::optional<std::string> answer = process_->ReadLine(timeout);
  if (!answer) {
    ADD_FAILURE() << "fsim gave no answer to: " << line << "\n" << process_->errorOutput();
    return "";
  }
  return *answer;
}

nlohmann::json Fsim::Answer(const std::string& line, std::chrono::milliseconds timeout) {
  const std::string answer = Run(line, timeout);
  // With exceptions off, text that does not parse gives a discarded value, which is no object
  // either; the empty string Run returns on failure takes the same way out.
  nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
  if (!parsed.is_object()) {
    ADD_FAILURE() << "fsim's answer to " << line << " is no JSON object: " << answer;
    return nullptr;
  }
  return parsed;
}

bool Fsim::Poke(const std::string& offsetTypeValue) {
  // An answer without "ok" counts as a refusal.
  const bool poked = Answer("poke " + offsetTypeValue).value("ok", false);
  EXPECT_TRUE(poked) << "poke " << offsetTypeValue;
  return poked;
}

std::unique_ptr<platform::posix::ChildProcess> StartProgram(
    const Target& target, const std::string& programPath, const std::vector<std::string>& args,
    const std::string& simDir, const std::string& home, const EnvironmentList& extra) {
  platform::posix::ChildProcess::Options options;
  options.argv = target.Command(programPath, args);
  options.environment = target.Environment(simDir, home);
  options.environment.insert(options.environment.end(), extra.begin(), extra.end());
  return std::make_unique<platform::posix::ChildProcess>(options);
}

Finished RunProgram(const Target& target, const std::string& programPath,
                    const std::vector<std::string>& args, const std::string& simDir,
                    std::chrono::milliseconds timeout) {
  auto child = StartProgram(target, programPath, args, simDir);
  // A program that reads its standard input sees the end at once instead of waiting for it.
  child->CloseInput();
  Finished finished;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The time left is worked out anew for each line, so the time-out covers the whole run and not
  // each line. The loop ends when ReadLine gives no further line.
  while (auto line = child->ReadLine(std::chrono::duration_cast<std::chrono::milliseconds>(
             deadline - std::chrono::steady_clock::now()))) {
    finished.output += *line + "\n";
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // Grants at least a second to exit: when the output ends 200 ms before the deadline, the wait is
  // still 1000 ms.
  const std::optional<int> status = child->Wait(std::max(left, std::chrono::milliseconds(1000)));
  finished.exitCode = status.value_or(-1);
  finished.errorOutput = child->errorOutput();
  return finished;
}

void StageInstall(const Target& target, const std::string& folder) {
  // The quotes keep a path with spaces as one shell argument. Only standard output is dropped, so
  // cmake's error messages still reach the test log.
  const std::string command =
      "cmake --install '" + target.buildDir + "' --prefix '" + folder + "' > /dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("staging failed: " + command);
}

// Keeps a reference, so the Target must outlive this object, as the one from FromEnvironment does.
StagedCompanion::StagedCompanion(const Target& target) : target_(target) {
  StageInstall(target_, folder_.path());
}

std::string StagedCompanion::ProgramPath() const {
  return File(target_.windows ? "MerrowZevFT.exe" : "MerrowZevFT");
}

void StagedCompanion::WriteSettings(const std::string& text) const {
  WriteFile(File("MerrowZevFT.ini"), text);
}

std::unique_ptr<platform::posix::ChildProcess> StagedCompanion::Start(
    const std::string& simDir, const std::string& home, const EnvironmentList& extra) const {
  return StartProgram(target_, ProgramPath(), {}, simDir, home, extra);
}

std::vector<std::string> StagedCompanion::LogLines() const {
  const std::string text = ReadFile(File("MerrowZevFT.log"));
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Takes only text closed by CR LF, as the program may be in the middle of writing: "a\r\nb\r\nc"
  // gives a and b. A log that does not exist yet reads as empty and gives no lines.
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::size_t StagedCompanion::LogCount(const std::string& line) const {
  const std::vector<std::string> lines = LogLines();
  // Counts whole lines that are equal, not lines that merely contain the text.
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

std::string ReadFile(const std::string& path) {
  std::error_code error;
  // The overload with an error code does not throw; a path that cannot be examined counts as
  // absent.
  if (!std::filesystem::exists(path, error)) return "";
  return test_support::ReadFileBytes(path);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // Replaces any earlier content, and binary mode writes the line ends just as they were given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool FileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

}  // namespace merrow::e2e
