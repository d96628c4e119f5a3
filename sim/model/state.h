#pragma once
// The simulator state fsim holds: the 64 KiB IPC offset space as little-endian bytes, the log
// of the writes clients made, and the observers that couple other state to those writes.
// Thread-safe: the IPC servers use it from their own threads while the script runs.
//
// The couplings of offsets and panel variables are documented beside the code that makes them
// (fuel_system.h, throttle_keys.h, course_keys.h, radio_keys.h, flight_model.h).

#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace merrow::sim {

inline constexpr std::uint32_t kOffsetSpaceBytes = 0x10000;
// Server version (0x3304) and simulator version (0x3308): read-only to clients.
inline constexpr std::uint32_t kVersionWordsOffset = 0x3304;
inline constexpr std::uint32_t kVersionWordsBytes = 8;

// True when the offset lies inside the offset space and [offset, offset + sizeBytes) too
// (an empty range at the space's end is not inside).
constexpr bool InOffsetSpace(std::uint32_t offset, std::uint32_t sizeBytes) {
  return offset < kOffsetSpaceBytes && sizeBytes <= kOffsetSpaceBytes - offset;
}

struct LoggedWrite {
  std::uint32_t offset = 0;
  std::vector<std::uint8_t> bytes;  // its size is the write's size
};

// A client write copied before its request is applied, so that applying it allocates nothing:
// one copy for the log of writes, one for the observers.
struct StagedWrite {
  StagedWrite(std::uint32_t offset, std::span<const std::uint8_t> bytes)
      : forLog{offset, {bytes.begin(), bytes.end()}}, forObservers(forLog) {}
  LoggedWrite forLog;
  LoggedWrite forObservers;
};

class SimState {
 public:
  // Reads and client writes inside Transact, made while the state's lock is held. Both throw
  // std::out_of_range for a range outside the offset space.
  class Access {
   public:
    void Read(std::uint32_t offset, std::span<std::uint8_t> out) const;
    void ClientWrite(std::uint32_t offset, std::span<const std::uint8_t> bytes);
    // Makes room for writeCount more writes in the log and for the observers; after it, that
    // many ClientWrite calls of staged writes allocate nothing and so cannot fail halfway.
    void ReserveWrites(std::size_t writeCount);
    void ClientWrite(StagedWrite&& write);

   private:
    friend class SimState;
    explicit Access(SimState& state) : state_(state) {}
    SimState& state_;
    std::vector<LoggedWrite> made_;
  };

  // Sees every client write after it has been applied, on the writing thread, one write at a
  // time in order, while no lock of the state is held: it may read, poke and write the state
  // itself (its own client writes reach the observers in turn). It must not throw.
  using WriteObserver = std::function<void(const LoggedWrite&)>;

  // The version offsets hold a server and simulator the link accepts: 0x3304 = 0x19980005,
  // 0x3308 = 0xFADE0001; everything else is 0.
  SimState();
  SimState(const SimState&) = delete;
  SimState& operator=(const SimState&) = delete;

  // The script's access: not logged, seen by no observer, wakes no waiter. Throw
  // std::out_of_range for a range outside the offset space.
  std::vector<std::uint8_t> Read(std::uint32_t offset, std::uint32_t sizeBytes) const;
  void Poke(std::uint32_t offset, std::span<const std::uint8_t> bytes);

  // A client's write: applied, logged, shown to the observers, then the waiters wake.
  void ClientWrite(std::uint32_t offset, std::span<const std::uint8_t> bytes);
  // Runs body under the state's lock, so that no other access comes between its reads and
  // writes. When it returns (or throws) its client writes go to the observers and waiters.
  void Transact(const std::function<void(Access&)>& body);

  // Every client write since the last take, in order.
  std::vector<LoggedWrite> TakeWrites();

  // True as soon as a client write covering the offset has been made since the end of the
  // previous WaitForWrite call (or since the state was made), which includes writes made
  // before this call began; waits up to timeout for one, counting a write only once its
  // observers have run. False at the time-out, when the offset lies outside the space, or
  // when stopRequested becomes true (it is looked at every few milliseconds). Whatever the
  // result, the cursor then moves to the moment it returns: writes made before that no longer
  // count for the next call, at any offset.
  bool WaitForWrite(std::uint32_t offset, std::chrono::milliseconds timeout,
                    const std::atomic<bool>* stopRequested = nullptr);

  void AddWriteObserver(WriteObserver observer);

 private:
  void Publish(const std::vector<LoggedWrite>& writes);

  mutable std::mutex mutex_;
  std::condition_variable writeMarked_;
  std::array<std::uint8_t, kOffsetSpaceBytes> bytes_{};
  std::vector<LoggedWrite> log_;
  std::bitset<kOffsetSpaceBytes> writtenSinceWait_;

  std::recursive_mutex observerMutex_;  // taken before mutex_, never while holding it
  std::vector<WriteObserver> observers_;
};

}  // namespace merrow::sim
