/*
 * Drives the loop with real timers and real signals raised in the test process. Most cases record
 * events from callbacks and compare them after Run has returned, so each needs a callback that
 * closes the loop or raises a signal, or Run would not end. The signal cases run once for SIGINT
 * and once for SIGTERM.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/event_loop.h"
#include "tests/support/named_case.h"

namespace merrow::platform {
namespace {

using test_support::PrintTo;

TEST(PosixEventLoopTest, TimersFireUntilTheWindowIsClosed) {
  const auto loop = MakeSystemEventLoop("test");
  std::vector<std::string> events;
  int fastTicks = 0;
  loop->AddTimer(1, [&] {
    events.push_back("fast");
    // Close only notes the request; "closed" is recorded after this callback has returned.
    if (++fastTicks == 5) loop->Close();
  });
  // Not due for a minute, so it shows that a pending timer does not hold up the close.
  loop->AddTimer(60000, [&] { events.push_back("slow"); });
  loop->Run([&] { events.push_back("closed"); });
  EXPECT_EQ(events, (std::vector<std::string>{"fast", "fast", "fast", "fast", "fast", "closed"}));
}

TEST(PosixEventLoopTest, KeepsTheCaptionFromTheTitleOn) {
  const auto loop = MakeSystemEventLoop("MerrowZevFT");
  EXPECT_EQ(loop->Caption(), "MerrowZevFT");
  loop->SetCaption("MerrowZevFT - serving Flugboot M\xFCller");
  // 0xFC is ü in Windows-1252; the caption comes back byte for byte.
  EXPECT_EQ(loop->Caption(), "MerrowZevFT - serving Flugboot M\xFCller");
}

TEST(PosixEventLoopTest, RemovedTimerStops) {
  const auto loop = MakeSystemEventLoop("test");
  int removedTicks = 0;
  int ticks = 0;
  const EventLoop::TimerId removed = loop->AddTimer(1, [&] { ++removedTicks; });
  loop->AddTimer(1, [&] {
    if (++ticks == 1) loop->RemoveTimer(removed);
    if (ticks == 5) loop->Close();
  });
  loop->Run([] {});
  // The removed timer was added first and may fire before the other one's first tick removes it,
  // so one tick is allowed.
  EXPECT_LE(removedTicks, 1);
}

TEST(PosixEventLoopTest, YieldRunsDueTimersInsideAnotherTimer) {
  const auto loop = MakeSystemEventLoop("test");
  int fastTicks = 0;
  // Stays -1 if the outer timer never runs, which fails the check at the end.
  int fastTicksSeenInside = -1;
  loop->AddTimer(1, [&] { ++fastTicks; });
  loop->AddTimer(5, [&] {
    const int before = fastTicks;
    // Limits the wait, so that a Yield that fires nothing fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fastTicks == before && std::chrono::steady_clock::now() < deadline) {
      // Longer than the fast timer's 1 ms interval, so that timer is due when Yield looks.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      loop->Yield();
    }
    fastTicksSeenInside = fastTicks - before;
    loop->Close();
  });
  loop->Run([] {});
  EXPECT_GE(fastTicksSeenInside, 1);
}

struct SignalCase {
  int signal;
  const char* name;
};

class PosixEventLoopSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(PosixEventLoopSignalTest, SignalClosesTheWindowOnce) {
  const auto loop = MakeSystemEventLoop("test");
  int closes = 0;
  int ticksAfterClose = 0;
  loop->AddTimer(1, [&] {
    if (closes > 0) ++ticksAfterClose;
    // raise returns after the handler has run. The loop takes signals before it fires timers, so
    // the close comes ahead of another tick.
    std::raise(GetParam().signal);
  });
  loop->Run([&] { ++closes; });
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(ticksAfterClose, 0);
}

TEST_P(PosixEventLoopSignalTest, SignalInsideAYieldUnloadsThereAndEndsRunAfterTheRoutine) {
  const auto loop = MakeSystemEventLoop("test");
  std::vector<std::string> events;
  loop->AddTimer(1, [&] {
    events.push_back("tick");
    std::raise(GetParam().signal);
    loop->Yield();
    events.push_back("tick goes on");
  });
  loop->Run([&] { events.push_back("closed"); });
  // The close runs inside Yield, yet the callback that called it still finishes before Run
  // returns.
  EXPECT_EQ(events, (std::vector<std::string>{"tick", "closed", "tick goes on"}));
}

// The program may be reading its settings from a slow disk: nothing is there to close yet.
TEST_P(PosixEventLoopSignalTest, SignalBeforeRunEndsTheProgramAtOnce) {
  // Runs the death test in a freshly started copy of the test program rather than straight on from
  // a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // If the signal did not end the process, _Exit(0) would, and a normal exit does not satisfy
  // KilledBySignal.
  EXPECT_EXIT(
      {
        const auto loop = MakeSystemEventLoop("test");
        std::raise(GetParam().signal);
        std::_Exit(0);
      },
      testing::KilledBySignal(GetParam().signal), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, PosixEventLoopSignalTest,
                         ::testing::Values(SignalCase{SIGINT, "SIGINT"},
                                           SignalCase{SIGTERM, "SIGTERM"}),
                         test_support::CaseName());

}  // namespace
}  // namespace merrow::platform
