/*
 * Routes the global operator new and delete through malloc and free, adding to a per-thread tally
 * while that thread's flag is on. Scope and pause objects set the flag and put back what they
 * found, so they nest in either order but must end in reverse order of creation. The tally is not
 * reset between measurements, so a caller subtracts two readings.
 */
#include "bench/counting_allocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace merrow::bench {
namespace {

thread_local bool counting = false;
thread_local std::uint64_t allocations = 0;

void* Allocate(std::size_t size, std::size_t alignment) {
  if (counting) ++allocations;
  // malloc(0) may return null, which the check below would take for exhausted memory.
  if (size == 0) size = 1;
  // aligned_alloc is given a multiple of the alignment: 100 bytes at alignment 64 become (100 +
  // 63) / 64 * 64 = 128.
  void* memory =
      alignment <= alignof(std::max_align_t)
          ? std::malloc(size)
          : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

std::uint64_t CountedAllocations() {
  return allocations;
}

CountingScope::CountingScope() : previous_(counting) {
  counting = true;
}
CountingScope::~CountingScope() {
  counting = previous_;
}

CountingPause::CountingPause() : previous_(counting) {
  counting = false;
}
CountingPause::~CountingPause() {
  counting = previous_;
}

}  // namespace merrow::bench

void* operator new(std::size_t size) {
  return merrow::bench::Allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size) {
  return merrow::bench::Allocate(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return merrow::bench::Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return merrow::bench::Allocate(size, static_cast<std::size_t>(alignment));
}
// Allocate reports failure by throwing, and an exception leaving a noexcept function would end the
// program, so it becomes null here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return merrow::bench::Allocate(size, alignof(std::max_align_t));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return merrow::bench::Allocate(size, alignof(std::max_align_t));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
// free takes memory from malloc and aligned_alloc alike, so the sized and aligned forms below need
// no different handling.
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
