#pragma once
// Counts the heap allocations a thread makes while counting is on. The program that includes
// counting_allocator.cpp replaces the global operator new with the counting one.

#include <cstdint>

namespace merrow::bench {

// Allocations counted on this thread so far.
std::uint64_t CountedAllocations();

// Counting is on for this thread while one of these lives, and off inside a CountingPause.
class CountingScope {
 public:
  CountingScope();
  ~CountingScope();
  CountingScope(const CountingScope&) = delete;
  CountingScope& operator=(const CountingScope&) = delete;

 private:
  bool previous_;
};

// Leaves out what the host does on the module's behalf (the recording service table).
class CountingPause {
 public:
  CountingPause();
  ~CountingPause();
  CountingPause(const CountingPause&) = delete;
  CountingPause& operator=(const CountingPause&) = delete;

 private:
  bool previous_;
};

}  // namespace merrow::bench
