/*
 * Drives RunScriptLoop over a four-line script held in memory and compares the exact JSON lines it
 * writes, so both the locking chosen for each command and the answer to an unknown one are
 * checked.
 */
#include "sim/fsim/script_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace merrow::sim {
namespace {

// Each command answers whether the lock of the loop was free while it ran.
TEST(ScriptLoopTest, OnlyACommandThatSaysSoRunsWithoutTheLock) {
  std::mutex fsimLock;
  Script script;
  const auto lockFree = [&fsimLock](const Command&, JsonWriter& json) {
    const bool free = fsimLock.try_lock();
    if (free) fsimLock.unlock();
    json.Bool(free);
  };
  script.Add("waits", "waits without the lock", CommandLocking::kWithoutLock, lockFree);
  script.Add("holds", "runs under the lock", CommandLocking::kUnderLock, lockFree);
  int timesPassed = 0;
  std::ostringstream out;
  std::ostringstream log;
  std::atomic<bool> stopRequested{false};
  // Nothing here sets stopRequested, so the loop returns because the input ends. The comment line
  // yields no answer.
  LineReader reader(std::make_unique<std::istringstream>("waits\n# a comment\nholds\nnone\n"));

  RunScriptLoop(
      reader, script, fsimLock, [&timesPassed] { ++timesPassed; }, stopRequested, out, log);

  EXPECT_EQ(out.str(),
            "{\"waits\": true}\n{\"holds\": false}\n"
            "{\"error\": \"unknown command \\\"none\\\" (help lists the commands)\"}\n");
  // A lower bound, one pass for each of the four lines, since further passes do no harm.
  EXPECT_GE(timesPassed, 4);
  EXPECT_EQ(log.str(), "");
}

}  // namespace
}  // namespace merrow::sim
