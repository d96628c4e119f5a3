#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ipc_server.h"

namespace merrow::platform {
namespace {

std::string WithSystemError(const std::string& what, DWORD error) {
  return what + " (system error " + std::to_string(error) + ")";
}

// One served class: its window lives on `thread`, which registered the class, created the
// window and pumps its messages.
struct ServedClass {
  std::string className;
  std::uint32_t message = 0;
  IpcHandler handler;
  std::thread thread;
  DWORD threadId = 0;
  HWND window = nullptr;
};

LRESULT Answer(const ServedClass& served, WPARAM wParam, LPARAM lParam) {
  IpcRequest request;
  request.message = served.message;
  request.wParam = wParam;
  request.lParam = lParam;
  // Clients widen the atom with or without its sign: only the low 16 bits are the atom.
  char name[256];
  const UINT length =
      GlobalGetAtomNameA(static_cast<ATOM>(wParam & 0xFFFFu), name, static_cast<int>(sizeof name));
  request.atomName.assign(name, length);
  try {
    return static_cast<LRESULT>(served.handler(request));
  } catch (...) {
    // An exception must not unwind through the window system; the client sees a failed request.
    return 0;
  }
}

LRESULT CALLBACK ServerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  const auto* served =
      reinterpret_cast<const ServedClass*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (served != nullptr && message == served->message) return Answer(*served, wParam, lParam);
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Runs on the served class's own thread; `ready` gets "" once the window exists, else why not.
void RunWindow(ServedClass* served, std::promise<std::string> ready) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  const char* className = served->className.c_str();

  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ServerWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = className;
  if (RegisterClassExA(&windowClass) == 0) {
    ready.set_value(WithSystemError("cannot register window class \"" + served->className + "\"",
                                    GetLastError()));
    return;
  }
  // A plain hidden top-level window: clients look for it with FindWindowEx without a parent,
  // which does not see message-only windows.
  HWND window =
      CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, served);
  if (window == nullptr) {
    const DWORD error = GetLastError();
    UnregisterClassA(className, instance);
    ready.set_value(
        WithSystemError("cannot create a window of class \"" + served->className + "\"", error));
    return;
  }
  served->window = window;
  served->threadId = GetCurrentThreadId();
  ready.set_value("");

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (IsWindow(window)) DestroyWindow(window);
  UnregisterClassA(className, instance);
}

// A view whose pages were found committed and writable. A section's committed pages stay
// committed while any view of it lives, so they cannot be taken away under the server.
class Win32MappedRegion final : public MemoryRegion {
 public:
  Win32MappedRegion(HANDLE mapping, void* view, std::size_t sizeBytes)
      : MemoryRegion({static_cast<std::uint8_t*>(view), sizeBytes}),
        mapping_(mapping),
        view_(view) {}
  Win32MappedRegion(const Win32MappedRegion&) = delete;
  Win32MappedRegion& operator=(const Win32MappedRegion&) = delete;
  ~Win32MappedRegion() override {
    UnmapViewOfFile(view_);
    CloseHandle(mapping_);
  }

 private:
  HANDLE mapping_;
  void* view_;
};

// Why the view's first region cannot be served: empty when its pages are committed, readable
// and writable, and none of them a guard page.
std::string RegionRefusal(const MEMORY_BASIC_INFORMATION& info) {
  if (info.State != MEM_COMMIT) return "its pages are not committed";
  const DWORD writable =
      PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  if ((info.Protect & writable) == 0 || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) {
    return "its pages are not readable and writable";
  }
  return "";
}

class Win32IpcServer final : public IpcServer {
 public:
  Win32IpcServer() = default;
  Win32IpcServer(const Win32IpcServer&) = delete;
  Win32IpcServer& operator=(const Win32IpcServer&) = delete;
  ~Win32IpcServer() override { StopAll(); }

  bool Serve(const std::string& className, std::uint32_t message, IpcHandler handler) override {
    std::lock_guard lock(mutex_);
    if (className.empty()) return Fail("no window class given");
    if (message == 0) return Fail("no message given for window class \"" + className + "\"");
    if (!handler) return Fail("no handler given for window class \"" + className + "\"");
    if (FindWindowExA(nullptr, nullptr, className.c_str(), nullptr) != nullptr) {
      return Fail("window class \"" + className + "\" is served already by another window");
    }

    auto served = std::make_unique<ServedClass>();
    served->className = className;
    served->message = message;
    served->handler = std::move(handler);
    std::promise<std::string> ready;
    std::future<std::string> outcome = ready.get_future();
    served->thread = std::thread(RunWindow, served.get(), std::move(ready));
    const std::string failure = outcome.get();
    if (!failure.empty()) {
      served->thread.join();
      return Fail(failure);
    }
    served_.push_back(std::move(served));
    error_.clear();
    return true;
  }

  std::string error() const override {
    std::lock_guard lock(mutex_);
    return error_;
  }

  std::unique_ptr<MappedRegion> OpenMapping(const std::string& name) override {
    if (name.empty()) return nullptr;
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name.c_str());
    if (mapping == nullptr) return nullptr;
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    if (view == nullptr) {
      CloseHandle(mapping);
      return nullptr;
    }
    // The region from the view's start is the run of pages that share its state and
    // protection: a client's mapping that is only reserved beyond some page ends it there.
    MEMORY_BASIC_INFORMATION info{};
    const std::string refusal = VirtualQuery(view, &info, sizeof info) == 0
                                    ? WithSystemError("it cannot be queried", GetLastError())
                                    : RegionRefusal(info);
    if (!refusal.empty()) {
      Refuse("the mapping " + name + ": " + refusal);
      UnmapViewOfFile(view);
      CloseHandle(mapping);
      return nullptr;
    }
    return std::make_unique<Win32MappedRegion>(mapping, view, info.RegionSize);
  }

  void StopAll() override {
    std::vector<std::unique_ptr<ServedClass>> stopping;
    {
      std::lock_guard lock(mutex_);
      stopping.swap(served_);
    }
    for (const auto& served : stopping) {
      if (PostThreadMessageA(served->threadId, WM_QUIT, 0, 0) == 0) {
        PostMessageA(served->window, WM_CLOSE, 0, 0);
      }
    }
    for (const auto& served : stopping) served->thread.join();
  }

 private:
  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  mutable std::mutex mutex_;
  std::string error_;
  std::vector<std::unique_ptr<ServedClass>> served_;
};

}  // namespace

std::unique_ptr<IpcServer> MakeSystemIpcServer() {
  return std::make_unique<Win32IpcServer>();
}

}  // namespace merrow::platform
