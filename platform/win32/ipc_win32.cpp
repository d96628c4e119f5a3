#include <windows.h>
// The seam's method names would otherwise be renamed by the ANSI/wide macros.
#undef AddAtom
#undef SendMessageTimeout

#include <cstdint>
#include <memory>

#include "platform/ipc.h"

namespace merrow::platform {
namespace {

HANDLE ToHandle(MappingHandle mapping) {
  return reinterpret_cast<HANDLE>(mapping);
}

class Win32Ipc final : public Ipc {
 public:
  WindowHandle FindWindowByClass(const char* className) override {
    return reinterpret_cast<WindowHandle>(FindWindowExA(nullptr, nullptr, className, nullptr));
  }

  std::uint32_t RegisterMessage(const char* name) override { return RegisterWindowMessageA(name); }

  Atom AddAtom(const char* name) override { return GlobalAddAtomA(name); }

  void DeleteAtom(Atom atom) override {
    if (atom != 0) GlobalDeleteAtom(atom);
  }

  CreatedMapping CreateMapping(const char* name, std::uint32_t sizeBytes) override {
    SetLastError(0);
    HANDLE mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeBytes, name);
    const DWORD error = GetLastError();
    if (mapping == nullptr) return {};
    // A mapping of that name belongs to someone else: let go of it at once, so that the
    // caller holds nothing of it and its CloseMapping(0) does nothing.
    if (error == ERROR_ALREADY_EXISTS) {
      CloseHandle(mapping);
      return {.handle = 0, .alreadyExists = true};
    }
    return {.handle = reinterpret_cast<MappingHandle>(mapping), .alreadyExists = false};
  }

  void* MapView(MappingHandle mapping) override {
    if (mapping == 0) return nullptr;
    return MapViewOfFile(ToHandle(mapping), FILE_MAP_WRITE, 0, 0, 0);
  }

  void UnmapView(void* view) override {
    if (view != nullptr) UnmapViewOfFile(view);
  }

  void CloseMapping(MappingHandle mapping) override {
    if (mapping != 0) CloseHandle(ToHandle(mapping));
  }

  bool SendMessageTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam, std::uint32_t timeoutMs,
                          std::uintptr_t& reply) override {
    DWORD_PTR result = 0;
    const LRESULT sent = ::SendMessageTimeoutA(reinterpret_cast<HWND>(window), message, wParam,
                                               lParam, SMTO_BLOCK, timeoutMs, &result);
    lastError_ = GetLastError();
    if (sent == 0) {
      // Since Windows XP a time-out reports ERROR_TIMEOUT; callers know a time-out as 0.
      if (lastError_ == ERROR_TIMEOUT) lastError_ = 0;
      return false;
    }
    reply = result;
    return true;
  }

  std::uint32_t LastError() override { return lastError_; }

  void Sleep(std::uint32_t ms) override { ::Sleep(ms); }

  std::uint32_t ProcessId() override { return GetCurrentProcessId(); }

 private:
  DWORD lastError_ = 0;
};

}  // namespace

std::unique_ptr<Ipc> MakeSystemIpc() {
  return std::make_unique<Win32Ipc>();
}

Ipc& SystemIpc() {
  static Win32Ipc ipc;
  return ipc;
}

}  // namespace merrow::platform
