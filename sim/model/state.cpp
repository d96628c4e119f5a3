/*
 * Keeps the offset space and carries each client write through its stages. Transact applies and
 * logs writes under mutex_ while its Access collects copies; after the lock is released, Publish
 * shows these to the observers, then marks the written offsets and wakes WaitForWrite. The
 * script's Read and Poke touch only the bytes. Transact's body must work through its Access, since
 * mutex_ is not recursive and the state's own locking methods would block on it.
 */
#include "sim/model/state.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "formats/little_endian.h"
#include "sim/script/json.h"

namespace merrow::sim {
namespace {

// Nothing signals the condition variable when a stop is requested, so a waiter sleeps at most this
// long before looking at the flag again.
constexpr std::chrono::milliseconds kStopPollInterval{20};

void CheckRange(std::uint32_t offset, std::size_t sizeBytes) {
  // The size is compared at full width before the cast, which would otherwise cut 0x100000004 down
  // to 4.
  if (sizeBytes > kOffsetSpaceBytes ||
      !InOffsetSpace(offset, static_cast<std::uint32_t>(sizeBytes))) {
    throw std::out_of_range(std::to_string(sizeBytes) + " bytes at " + HexOffset(offset) +
                            " reach past the offset space (0x0000 to 0xFFFF)");
  }
}

}  // namespace

void SimState::Access::Read(std::uint32_t offset, std::span<std::uint8_t> out) const {
  CheckRange(offset, out.size());
  // An empty span may hold a null pointer, which memcpy must not be given.
  if (!out.empty()) std::memcpy(out.data(), state_.bytes_.data() + offset, out.size());
}

void SimState::Access::ClientWrite(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  CheckRange(offset, bytes.size());
  // Copying and reserving come first because they can throw; the bytes change only once both have
  // succeeded.
  StagedWrite write(offset, bytes);
  ReserveWrites(1);
  ClientWrite(std::move(write));
}

void SimState::Access::ReserveWrites(std::size_t writeCount) {
  // Grown by doubling, so that reserving for each request keeps the log's growth linear.
  std::vector<LoggedWrite>& log = state_.log_;
  if (log.capacity() - log.size() < writeCount) {
    log.reserve(std::max(log.size() + writeCount, 2 * log.capacity()));
  }
  if (made_.capacity() - made_.size() < writeCount) made_.reserve(made_.size() + writeCount);
}

void SimState::Access::ClientWrite(StagedWrite&& write) {
  const std::span<const std::uint8_t> bytes = write.forLog.bytes;
  const std::uint32_t offset = write.forLog.offset;
  CheckRange(offset, bytes.size());
  // The interface module's version words are its own: a client's write there (the library
  // version the handshake writes at 0x330A) is logged but changes nothing clients read.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t at = offset + i;
    // A 4-byte write at 0x330A changes only 0x330C and 0x330D, since the version words end at
    // 0x330B.
    if (at < kVersionWordsOffset || at >= kVersionWordsOffset + kVersionWordsBytes) {
      state_.bytes_[at] = bytes[i];
    }
  }
  // This move ends the use of `bytes`, which points into forLog, so it has to come after the copy
  // loop.
  state_.log_.push_back(std::move(write.forLog));
  made_.push_back(std::move(write.forObservers));
}

SimState::SimState() {
  formats::StoreU32(0x19980005, bytes_.data() + kVersionWordsOffset);
  formats::StoreU32(0xFADE0001, bytes_.data() + kVersionWordsOffset + 4);
}

std::vector<std::uint8_t> SimState::Read(std::uint32_t offset, std::uint32_t sizeBytes) const {
  CheckRange(offset, sizeBytes);
  std::lock_guard lock(mutex_);
  return std::vector<std::uint8_t>(bytes_.begin() + offset, bytes_.begin() + offset + sizeBytes);
}

void SimState::Poke(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  CheckRange(offset, bytes.size());
  std::lock_guard lock(mutex_);
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + offset);
}

void SimState::ClientWrite(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  Transact([&](Access& access) { access.ClientWrite(offset, bytes); });
}

void SimState::Transact(const std::function<void(Access&)>& body) {
  // Declared outside the try block so that the collected writes survive an exception. The lock is
  // already released when the handler runs, and writes made before the throw stay applied, so they
  // are published too.
  Access access(*this);
  try {
    std::lock_guard lock(mutex_);
    body(access);
  } catch (...) {
    Publish(access.made_);
    throw;
  }
  Publish(access.made_);
}

std::vector<LoggedWrite> SimState::TakeWrites() {
  std::lock_guard lock(mutex_);
  std::vector<LoggedWrite> taken;
  taken.swap(log_);
  return taken;
}

bool SimState::WaitForWrite(std::uint32_t offset, std::chrono::milliseconds timeout,
                            const std::atomic<bool>* stopRequested) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(mutex_);
  bool written = false;
  // An offset outside the space skips the loop but still clears the marks below.
  while (offset < kOffsetSpaceBytes) {
    // Tested before the stop flag and the deadline, so a zero timeout still reports an earlier
    // write.
    if (writtenSinceWait_.test(offset)) {
      written = true;
      break;
    }
    if (stopRequested != nullptr && stopRequested->load()) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    writeMarked_.wait_until(lock, std::min(deadline, now + kStopPollInterval));
  }
  writtenSinceWait_.reset();
  return written;
}

void SimState::AddWriteObserver(WriteObserver observer) {
  std::lock_guard lock(observerMutex_);
  observers_.push_back(std::move(observer));
}

void SimState::Publish(const std::vector<LoggedWrite>& writes) {
  if (writes.empty()) return;
  {
    // Held over the whole list, so writes published by two threads do not interleave. It is
    // recursive because an observer's own client write comes back here on the same thread.
    std::lock_guard observerLock(observerMutex_);
    for (const LoggedWrite& write : writes) {
      // By index and by copy: an observer may add observers while it runs.
      for (std::size_t i = 0; i < observers_.size(); ++i) {
        const WriteObserver observer = observers_[i];
        observer(write);
      }
    }
  }
  {
    std::lock_guard lock(mutex_);
    for (const LoggedWrite& write : writes) {
      for (std::size_t i = 0; i < write.bytes.size(); ++i) writtenSinceWait_.set(write.offset + i);
    }
  }
  // Waiters may be watching different offsets, so all of them wake and test their own.
  writeMarked_.notify_all();
}

}  // namespace merrow::sim
