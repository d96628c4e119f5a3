#pragma once
// IPC services that pass every call on to others with allocation counting paused: what the
// window system allocates on its own calls is not the caller's (on Windows it is not even on
// the module's heap), while everything the caller does around the calls is still counted.

#include <cstdint>

#include "bench/counting_allocator.h"
#include "platform/ipc.h"

namespace merrow::bench {

class CountingPausedIpc final : public platform::Ipc {
 public:
  explicit CountingPausedIpc(platform::Ipc& system) : system_(system) {}

  platform::WindowHandle FindWindowByClass(const char* className) override {
    CountingPause pause;
    return system_.FindWindowByClass(className);
  }
  std::uint32_t RegisterMessage(const char* name) override {
    CountingPause pause;
    return system_.RegisterMessage(name);
  }
  platform::Atom AddAtom(const char* name) override {
    CountingPause pause;
    return system_.AddAtom(name);
  }
  void DeleteAtom(platform::Atom atom) override {
    CountingPause pause;
    system_.DeleteAtom(atom);
  }
  platform::CreatedMapping CreateMapping(const char* name, std::uint32_t sizeBytes) override {
    CountingPause pause;
    return system_.CreateMapping(name, sizeBytes);
  }
  void* MapView(platform::MappingHandle mapping) override {
    CountingPause pause;
    return system_.MapView(mapping);
  }
  void UnmapView(void* view) override {
    CountingPause pause;
    system_.UnmapView(view);
  }
  void CloseMapping(platform::MappingHandle mapping) override {
    CountingPause pause;
    system_.CloseMapping(mapping);
  }
  bool SendMessageTimeout(platform::WindowHandle window, std::uint32_t message,
                          std::uintptr_t wParam, std::intptr_t lParam, std::uint32_t timeoutMs,
                          std::uintptr_t& reply) override {
    CountingPause pause;
    return system_.SendMessageTimeout(window, message, wParam, lParam, timeoutMs, reply);
  }
  std::uint32_t LastError() override {
    CountingPause pause;
    return system_.LastError();
  }
  void Sleep(std::uint32_t ms) override {
    CountingPause pause;
    system_.Sleep(ms);
  }
  std::uint32_t ProcessId() override {
    CountingPause pause;
    return system_.ProcessId();
  }

 private:
  platform::Ipc& system_;
};

}  // namespace merrow::bench
