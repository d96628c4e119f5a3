// Eight clients against one fsim at once: six linkprobe loops, each writing and reading back
// its own offset, and two companion programs. Every answer is checked against what the state
// holds, fsim's log of writes must hold every write of every loop in its order, and no client
// may leave its mapping's name behind. MERROW_LOAD_SECONDS sets how long the load lasts
// (10 s by default; scripts/load runs 60).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

constexpr std::size_t kProbeLoops = 6;
constexpr std::size_t kCompanions = 2;
constexpr std::uint32_t kFirstProbeOffset = 0x5000;
constexpr const char* kTitle = "Flying boat A";

std::chrono::seconds LoadDuration() {
  const char* seconds = std::getenv("MERROW_LOAD_SECONDS");
  return std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 10);
}

std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// The little-endian bytes of a u32 as fsim's log of writes shows them.
std::string LoggedHex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", value & 0xFF, (value >> 8) & 0xFF,
                (value >> 16) & 0xFF, value >> 24);
  return text;
}

// A name left behind: it exists and no living creator holds its object locked.
bool Abandoned(pid_t pid) {
  char name[64];
  std::snprintf(name, sizeof name, "/FSASMLIB:IPC:%X:1", static_cast<unsigned>(pid));
  const int fd = shm_open(name, O_RDWR, 0);
  if (fd < 0) return false;
  const bool unlocked = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return unlocked;
}

class Failures {
 public:
  void Add(std::string what) {
    std::lock_guard lock(mutex_);
    if (all_.size() < 20) all_.push_back(std::move(what));
    ++count_;
  }
  std::string Text() {
    std::lock_guard lock(mutex_);
    std::string text = std::to_string(count_) + " failures";
    for (const std::string& what : all_) text += "\n  " + what;
    return text;
  }
  int count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> all_;
  int count_ = 0;
};

struct ProbeLoop {
  std::uint32_t offset = 0;
  std::vector<std::uint32_t> written;  // the values fsim answered as taken, in order
  std::vector<pid_t> pids;
};

TEST(LoadE2eTest, EightClientsAtOnceAreEachAnsweredRightAndLeaveNothingBehind) {
  const Target& target = Target::FromEnvironment();
  if (target.windows) GTEST_SKIP() << "the load is measured on the native build";
  TempDir simDir;
  Fsim fsim(target, simDir.path());
  ASSERT_EQ(fsim.Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
  for (const std::string& poke : {std::string("0x0D0C u16 0x8401"), std::string("0x0918 f64 1.5"),
                                  std::string("0x3D00 str ") + kTitle}) {
    ASSERT_TRUE(fsim.Poke(poke));
  }
  fsim.Answer("writes");

  std::vector<std::unique_ptr<StagedCompanion>> stages;
  std::vector<std::unique_ptr<platform::posix::ChildProcess>> companions;
  for (std::size_t i = 0; i < kCompanions; ++i) {
    stages.push_back(std::make_unique<StagedCompanion>(target));
    stages.back()->WriteSettings(std::string("[") + kTitle + "]\r\nENGINEEFFECT=1\r\nDEBUG=1\r\n");
    companions.push_back(stages.back()->Start(simDir.path()));
  }

  Failures failures;
  std::vector<ProbeLoop> loops(kProbeLoops);
  const auto deadline = std::chrono::steady_clock::now() + LoadDuration();
  const auto probe = [&](ProbeLoop& loop, const std::vector<std::string>& args) {
    auto child = StartProgram(target, target.Program("linkprobe"), args, simDir.path());
    child->CloseInput();
    loop.pids.push_back(child->pid());
    std::string output;
    while (auto line = child->ReadLine(30s)) output += *line + "\n";
    const std::optional<int> status = child->Wait(30s);
    if (status != 0) {
      failures.Add("linkprobe " + args[0] + " " + args[1] + " ended " +
                   std::to_string(status.value_or(-1)) + ": " + output + child->errorOutput());
    }
    return status == 0 ? std::optional<std::string>(output) : std::nullopt;
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < kProbeLoops; ++i) {
    loops[i].offset = kFirstProbeOffset + 8 * static_cast<std::uint32_t>(i);
    threads.emplace_back([&, i] {
      ProbeLoop& loop = loops[i];
      const std::string offset = Hex(loop.offset, 4);
      for (std::uint32_t n = 1; std::chrono::steady_clock::now() < deadline; ++n) {
        const std::uint32_t value = static_cast<std::uint32_t>(i + 1) << 24 | n;
        // A write linkprobe reports as failed may or may not have reached fsim: the loop ends.
        if (!probe(loop, {"write", offset, "u32", std::to_string(value)})) break;
        loop.written.push_back(value);
        const std::string read = probe(loop, {"read", offset, "u32"}).value_or("(failed)");
        if (read != Hex(value, 8) + "\n") {
          failures.Add("read " + offset + " gave \"" + read + "\", not " + Hex(value, 8));
        }
      }
    });
  }
  // Meanwhile the companions' engine lights and titles go on.
  bool lightsOn = false;
  while (std::chrono::steady_clock::now() < deadline) {
    const nlohmann::json lights = fsim.Answer("peek 0x0D0C u16");
    lightsOn = lightsOn || lights.value("value", 0) == 0x8411;
    std::this_thread::sleep_for(500ms);
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.count(), 0) << failures.Text();
  EXPECT_TRUE(lightsOn);

  // Nothing lost or mixed: each loop's offset got exactly its own writes, in order.
  std::map<std::uint32_t, std::vector<std::string>> logged;
  for (const nlohmann::json& write :
       fsim.Answer("writes").value("writes", nlohmann::json::array())) {
    logged[static_cast<std::uint32_t>(std::stoul(write["offset"].get<std::string>(), nullptr, 16))]
        .push_back(write["hex"].get<std::string>());
  }
  std::size_t exchanges = 0;
  for (const ProbeLoop& loop : loops) exchanges += loop.pids.size();
  std::printf("load: %zu linkprobe runs in %lld s beside %zu companions\n", exchanges,
              static_cast<long long>(LoadDuration().count()), kCompanions);
  for (const ProbeLoop& loop : loops) {
    std::vector<std::string> expected;
    for (const std::uint32_t value : loop.written) expected.push_back(LoggedHex(value));
    EXPECT_GT(expected.size(), 0u) << Hex(loop.offset, 4);
    EXPECT_EQ(logged[loop.offset], expected) << Hex(loop.offset, 4);
  }

  for (std::size_t i = 0; i < companions.size(); ++i) {
    const pid_t pid = companions[i]->pid();
    EXPECT_FALSE(companions[i]->Wait(0ms).has_value()) << companions[i]->errorOutput();
    companions[i]->Signal(SIGTERM);
    EXPECT_EQ(companions[i]->Wait(30s), 0) << companions[i]->errorOutput();
    // With DEBUG on the companion logs the title of every tick and would log any link failure.
    std::size_t titles = 0;
    for (const std::string& line : stages[i]->LogLines()) {
      EXPECT_EQ(line, kTitle);
      if (line == kTitle) ++titles;
    }
    EXPECT_GT(titles, 0u);
    EXPECT_FALSE(Abandoned(pid));
  }
  for (const ProbeLoop& loop : loops) {
    for (const pid_t pid : loop.pids) EXPECT_FALSE(Abandoned(pid)) << pid;
  }
  EXPECT_EQ(fsim.process().Wait(0ms), std::nullopt) << fsim.process().errorOutput();
}

}  // namespace
}  // namespace merrow::e2e
