/*
 * Checks what the state promises to observers and threads: an observer may call back into it, a
 * waiting thread is released only after the observers ran, a transaction is never seen half done,
 * and a bad range is refused.
 */
#include "sim/model/state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace merrow::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The end is exclusive, so a write of no bytes covers nothing.
bool Covers(const LoggedWrite& write, std::uint32_t offset) {
  return write.offset <= offset && offset < write.offset + write.bytes.size();
}

TEST(SimState, ObserversMayReadAndWriteTheStateThemselves) {
  SimState state;
  state.AddWriteObserver([&state](const LoggedWrite& write) {
    // The observer's own write to 0x3D02 does not cover 0x05D8, so it cannot set off another
    // round.
    if (!Covers(write, 0x05D8)) return;
    // Holds the observer up, so a wait released too early would read 0x3D00 before the poke.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Bytes smoke = state.Read(0x05D8, 2);
    state.Poke(0x3D00, smoke);
    state.ClientWrite(0x3D02, Bytes{smoke[0]});
  });
  std::thread client([&state] { state.ClientWrite(0x05D8, Bytes{1, 0}); });

  ASSERT_TRUE(state.WaitForWrite(0x05D8, std::chrono::seconds(30)));
  EXPECT_EQ(state.Read(0x3D00, 3), (Bytes{1, 0, 1})) << "a write counts once its observers ran";
  client.join();

  const auto writes = state.TakeWrites();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].offset, 0x05D8u);
  EXPECT_EQ(writes[1].offset, 0x3D02u) << "an observer's own write is logged after the one it saw";
}

TEST(SimState, ATransactionIsSeenWholeByOtherThreads) {
  SimState state;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (std::uint8_t round = 1; round <= 200; ++round) {
      state.Transact([round](SimState::Access& access) {
        access.ClientWrite(0x0100, Bytes{round});
        access.ClientWrite(0x0200, Bytes{round});
      });
    }
    done = true;
  });
  while (!done) {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    state.Transact([&](SimState::Access& access) {
      access.Read(0x0100, std::span<std::uint8_t>(&first, 1));
      access.Read(0x0200, std::span<std::uint8_t>(&second, 1));
    });
    // Before the first round both bytes are still equal.
    ASSERT_EQ(first, second);
  }
  writer.join();
}

TEST(SimState, RangesOutsideTheSpaceThrow) {
  SimState state;
  EXPECT_THROW(state.Read(0xFFFF, 2), std::out_of_range);
  // The offset is checked even when there are no bytes to write.
  EXPECT_THROW(state.Poke(0x10000, Bytes{}), std::out_of_range);
  // Offset plus size wraps to 0 in 32 bits here.
  EXPECT_THROW(state.ClientWrite(0xFFFFFFFF, Bytes{1}), std::out_of_range);
  EXPECT_TRUE(state.TakeWrites().empty());
}

}  // namespace
}  // namespace merrow::sim
