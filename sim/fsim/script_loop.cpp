/*
 * Alternates between passing the model's time and waiting briefly for a line, then runs the line
 * and writes its answer. The lock is free during the wait, so other threads can work between
 * lines.
 */
#include "sim/fsim/script_loop.h"

#include <chrono>
#include <string>

#include "sim/script/json.h"

namespace merrow::sim {

void RunScriptLoop(LineReader& reader, Script& script, std::mutex& fsimLock,
                   const std::function<void()>& passTime, const std::atomic<bool>& stopRequested,
                   std::ostream& out, std::ostream& log) {
  std::string line;
  while (!stopRequested.load() && !script.quitRequested()) {
    {
      const std::lock_guard lock(fsimLock);
      passTime();
    }
    // The short wait also bounds how long a stop request can go unnoticed here.
    const auto result = reader.Next(std::chrono::milliseconds(50), line);
    if (result == LineReader::Result::kEnd) break;
    if (result == LineReader::Result::kTimeout) continue;
    if (result == LineReader::Result::kTooLong) {
      // The line's bytes were never kept: the reader gave the error's text instead.
      JsonWriter tooLong;
      tooLong.BeginObject().Key("error").String(line).EndObject();
      out << tooLong.text() << '\n' << std::flush;
      continue;
    }
    std::string answer;
    {
      std::unique_lock lock(fsimLock);
      // Time is brought up to date first, so a command that changes the rate does not affect time
      // already gone.
      passTime();
      if (script.LockingOf(line) == CommandLocking::kWithoutLock) lock.unlock();
      answer = script.RunLine(line);
    }
    if (answer.empty()) continue;
    out << answer << '\n' << std::flush;
    // The flush above makes a failed write show up now.
    if (!out) {
      log << "fsim: standard output is closed\n";
      break;
    }
  }
}

}  // namespace merrow::sim
