#pragma once
// The simulator state fsim holds: the 64 KiB IPC offset space as little-endian bytes, the log
// of the writes clients made, and the observers that couple other state to those writes.
// Thread-safe: the IPC servers use it from their own threads while the script runs.
//
// Couplings of the offsets and the panel variables (tokens) of the fuel system (FuelSystem,
// sim/fuel_system.h). Levels are s32 with 8388608 = full, capacities u32 whole US gallons:
//
//   token  meaning                       FS98MAIN table      FS6MAIN table
//   0x0124 left main capacity            0x0B80              0x0B6C
//   0x0126 left auxiliary capacity       0x0B88              0x0B74
//   0x012A right main capacity           0x0B98              0x0B84
//   0x012C right auxiliary capacity      0x0BA0              0x0B8C
//   0x0130 left fuel, gallons            levels 0x0B7C, 0x0B84   levels 0x0B68, 0x0B70
//   0x0131 right fuel, gallons           levels 0x0B94, 0x0B9C   levels 0x0B80, 0x0B88
//   0x0122, 0x012F centre capacity and fuel: no offsets
//   0x0089, 0x00AC engine 1 and 2 fuel flow, gallons per hour: f64 at 0x0918 and 0x09B0
//   0x00CF, 0x00F2 engine 3 and 4 fuel flow: no offsets
//   0x0B6B engine failure flags (bit 0 engine 1, bit 1 engine 2): no token
//   0x0278 written by the fuel gauge (-1) after each batch of level changes: no coupling
//
// A side's fuel is the sum over its main and auxiliary tank of capacity x level / 8388608.
// Written as a token (`var`), a side's fuel sets both its tanks to the same fraction of their
// joint capacity, and a capacity keeps the side's fuel and rewrites its levels. Written as an
// offset (a client's write or the script's poke), a level or capacity changes the side's fuel.
// An engine's fuel flow shows 0 while its failure flag is set or no fuel is on board (the
// three fuel tokens sum to 0), and the flow it was given (as a token or at its offset) again
// once neither holds.
//
// The two tables overlap (FS6MAIN's levels 0x0B80 and 0x0B88 are FS98MAIN's capacities), so
// the offsets follow one table at a time: FS98MAIN's, until FS6MAIN is served (a gauge looks
// for that class first), or the one the script's `tanks` command chooses, which then stays.
// Changing the table clears the old table's offsets. With FS6MAIN's table, 0x0B6B is the top
// byte of the left main level, so only FS98MAIN's table keeps the engine failure flags apart.
//
// Couplings of the throttle quadrant's key events (sim/panel/throttle_keys.h): each event
// sets its lever token to the position it carries, held within 0 ... 16383; the two throttle
// levers are s16 offsets (16383 = full, below 0 reverse), bound to their tokens:
//
//   event    token  lever                      offset
//   0x1011c  0x80   engine 1 throttle (inner)  0x088C
//   0x10183  0x81   engine 1 middle            none
//   0x1017f  0x82   engine 1 outer             none
//   0x1011d  0xa3   engine 2 throttle (inner)  0x0924
//   0x10184  0xa4   engine 2 middle            none
//   0x10180  0xa5   engine 2 outer             none
// The course transmitter's key events (sim/panel/course_keys.h) step the course, token 0x6b
// in degrees, held by the panel variables with no offset: 0x10157 adds 1 and 0x10158 takes 1
// away, the result kept from 0 up to but not including 360 (359 steps up to 0, 0 down to 359).
// Couplings of the radios' key events and their frequency tokens (sim/panel/radio_keys.h), held
// by the panel variables as BCD words with no offsets. Each event turns one knob: it steps one
// field and wraps within it, never carrying into the field beside it:
//
//   events (up, down)  knob, pair on the face  field of the BCD words           range, wrapping
//   0x10070, 0x10082   ADF hundreds, left      0x12 bits 8 up, 0x10 bits 8-11   1 to 17 (x 100 kHz)
//   0x10071, 0x10083   ADF kHz, middle         0x10 bits 0-7 (tens, units)      00 to 99
//   0x10072, 0x10084   ADF tenths, right       0x12 bits 0-3                    0 to 9
//   0x10065, 0x10064   COM megahertz, left     0x17 bits 8 up (less the 1)      118 to 136 MHz
//   0x10067, 0x10066   COM channel, right      0x17 bits 0-7 (25 kHz steps)     .000 to .975
//
// A field outside its range steps to the range's first value upwards and its last downwards.
// A COM channel's hundredths digit is 0, 2, 5 or 7 (.x00, .x25, .x50, .x75); a fraction between
// channels steps to the next channel in the direction of the turn. Bits of the words outside
// these fields are kept.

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
