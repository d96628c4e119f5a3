#pragma once
// The services the simulator link needs from the window system: windows found by class,
// registered messages, global atoms, page-file mappings and a message sent with a time-out.
// Client side: both link clients. Server side: fsim's IPC servers (see ipc_server.h).

#include <cstdint>
#include <memory>
#include <string>

namespace merrow::platform {

using WindowHandle = std::uintptr_t;   // 0 = no window
using MappingHandle = std::uintptr_t;  // 0 = no mapping
using Atom = std::uint16_t;            // 0 = no atom

struct CreatedMapping {
  MappingHandle handle = 0;  // 0 when the creation failed
  // A mapping of the name existed: a failure for the caller. Both implementations then give
  // handle 0 (the Win32 one closes the handle the system gave it).
  bool alreadyExists = false;
};

class Ipc {
 public:
  virtual ~Ipc() = default;

  // Top-level window of the class, or 0. A handle names that one window: once it is gone,
  // sends to it fail with last error 1400 (invalid window handle) for good, even while a new
  // window of the class is up; finding the class again gives the new window's handle.
  virtual WindowHandle FindWindowByClass(const char* className) = 0;
  // Message id for the name (names compare without regard to case), or 0.
  virtual std::uint32_t RegisterMessage(const char* name) = 0;
  virtual Atom AddAtom(const char* name) = 0;
  virtual void DeleteAtom(Atom atom) = 0;
  // Page-file-backed read/write mapping of sizeBytes under the name.
  virtual CreatedMapping CreateMapping(const char* name, std::uint32_t sizeBytes) = 0;
  // A writable view of the whole mapping, or nullptr.
  virtual void* MapView(MappingHandle mapping) = 0;
  virtual void UnmapView(void* view) = 0;
  virtual void CloseMapping(MappingHandle mapping) = 0;
  // SendMessageTimeout with SMTO_BLOCK. False on failure or time-out; LastError() tells
  // which: 0 for a time-out (the system's own time-out error is reported as 0 too).
  virtual bool SendMessageTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam, std::uint32_t timeoutMs,
                                  std::uintptr_t& reply) = 0;
  virtual std::uint32_t LastError() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
  virtual std::uint32_t ProcessId() = 0;
};

// The implementation of the build: Win32 on Windows, the POSIX stand-in elsewhere.
std::unique_ptr<Ipc> MakeSystemIpc();
// The same in static storage, one for the module or program it is linked into: a gauge
// allocates nothing of its own.
Ipc& SystemIpc();

}  // namespace merrow::platform
