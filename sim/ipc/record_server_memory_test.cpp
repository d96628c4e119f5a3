// A request served while memory runs out: every allocation the server makes can fail, and a
// request must then change nothing. The test binary's operator new fails on request.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "sim/ipc/record_server.h"

namespace {

// Allocations left before operator new throws; negative: never.
thread_local long allocationsBeforeFailure = -1;

}  // namespace

void* operator new(std::size_t sizeBytes) {
  if (allocationsBeforeFailure == 0) throw std::bad_alloc();
  if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
  if (void* memory = std::malloc(sizeBytes == 0 ? 1 : sizeBytes)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace merrow::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes at 0x0100, 0x0200 and 0x0300 with a read of the first between them.
Bytes ThreeWritesAndARead() {
  Bytes mapping;
  const auto u32 = [&mapping](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) mapping.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  for (const std::uint32_t offset : {0x0100u, 0x0200u, 0x0300u}) {
    u32(2);
    u32(offset);
    u32(4);
    u32(0x11223344);
    if (offset == 0x0200) {
      u32(1);
      u32(0x0100);
      u32(4);
      u32(0);
      u32(0);
    }
  }
  u32(0);
  return mapping;
}

TEST(RecordServerMemory, ARequestIsServedWholeOrNotAtAllWhenMemoryRunsOut) {
  bool servedOnce = false;
  for (long allowed = 0; !servedOnce && allowed < 200; ++allowed) {
    SCOPED_TRACE(allowed);
    SimState state;
    state.TakeWrites().reserve(16);
    const Bytes before = state.Read(0, kOffsetSpaceBytes);
    Bytes mapping = ThreeWritesAndARead();
    const Bytes request = mapping;
    std::uint32_t reply = 0;
    allocationsBeforeFailure = allowed;
    try {
      reply = ServeRequest(mapping, state);
    } catch (const std::bad_alloc&) {
      reply = 0;
    }
    allocationsBeforeFailure = -1;
    if (reply == 1) {
      servedOnce = true;
      EXPECT_EQ(state.TakeWrites().size(), 3u);
      continue;
    }
    EXPECT_EQ(state.Read(0, kOffsetSpaceBytes), before);
    EXPECT_TRUE(state.TakeWrites().empty());
    EXPECT_EQ(mapping, request);
  }
  EXPECT_TRUE(servedOnce);
}

}  // namespace
}  // namespace merrow::sim
