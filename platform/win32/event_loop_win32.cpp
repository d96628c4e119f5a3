/*
 * Runs an event loop on one top-level window, whose messages carry both the timer ticks and the
 * request to close. Run blocks for messages and Yield drains those waiting, but both dispatch to
 * WindowProc, which finds the object through a pointer kept in the window and hands over to
 * OnTimer or OnClose. Destroying the window on close clears window_ and posts the quit message,
 * which ends the loop.
 */
#include <windows.h>
// The seam's method name would otherwise be taken for the old Yield macro.
#undef Yield

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/event_loop.h"

namespace merrow::platform {
namespace {

constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 120;

class Win32EventLoop final : public EventLoop {
 public:
  explicit Win32EventLoop(const char* windowTitle) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &Win32EventLoop::WindowProc;
    windowClass.hInstance = instance;
    // A program built without the icon resource gets the system's default icon.
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kProgramIconId));
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    // A class brush may be a system colour, given as the colour's index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    // A second loop in the same process finds the class registered already and shares it.
    if (RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      throw std::runtime_error("Cannot register the window class: error " +
                               std::to_string(GetLastError()));
    }
    window_ = CreateWindowExA(0, kWindowClass, windowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, kWindowWidth, kWindowHeight, nullptr, nullptr,
                              instance, this);
    if (window_ == nullptr) {
      throw std::runtime_error("Cannot create the window: error " + std::to_string(GetLastError()));
    }
    ShowWindow(window_, SW_SHOWNORMAL);
  }
  Win32EventLoop(const Win32EventLoop&) = delete;
  Win32EventLoop& operator=(const Win32EventLoop&) = delete;

  ~Win32EventLoop() override {
    if (window_ != nullptr) {
      // With the pointer cleared, WM_DESTROY no longer reaches the object, so this path posts no
      // quit message.
      SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
  }

  TimerId AddTimer(std::uint32_t intervalMs, Callback onTick) override {
    const TimerId id = nextTimer_++;
    if (window_ == nullptr ||
        SetTimer(window_, static_cast<UINT_PTR>(id), intervalMs, nullptr) == 0) {
      throw std::runtime_error("Cannot start a timer: error " + std::to_string(GetLastError()));
    }
    // Ticks arrive only when messages are dispatched, so none can come before the callback is
    // stored. A failed SetTimer leaves no entry behind.
    timers_[id] = std::move(onTick);
    return id;
  }

  // KillTimer does not take back a WM_TIMER already in the queue. Erasing the callback makes
  // OnTimer ignore such a late tick.
  void RemoveTimer(TimerId timer) override {
    if (window_ != nullptr) KillTimer(window_, static_cast<UINT_PTR>(timer));
    timers_.erase(timer);
  }

  // Runs every message waiting in the queue, timers that are due included.
  void Yield() override {
    MSG message{};
    while (!quit_ && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // Yield may be running inside a handler that Run dispatched. The quit message is now out
        // of the queue, so this flag is what tells the outer Run to stop.
        quit_ = true;
        break;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }

  void Run(Callback onClosed) override {
    onClosed_ = std::move(onClosed);
    MSG message{};
    while (!quit_) {
      const BOOL got = GetMessageA(&message, nullptr, 0, 0);
      // GetMessage gives 0 for the quit message and -1 for an error, so a plain truth test would
      // take the error for a message.
      if (got == 0 || got == -1) break;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    quit_ = true;
  }

  void Close() override {
    // Posting returns at once; the close callback runs later, when the loop dispatches the
    // message.
    if (window_ != nullptr) PostMessageA(window_, WM_CLOSE, 0, 0);
  }

  void SetCaption(std::string_view caption) override {
    if (window_ != nullptr) SetWindowTextA(window_, std::string(caption).c_str());
  }

  std::string Caption() const override {
    if (window_ == nullptr) return std::string();
    const int length = GetWindowTextLengthA(window_);
    if (length <= 0) return std::string();
    // The extra character is for the terminating null: a caption of 5 characters needs 6, and the
    // resize to the 5 reported cuts the null off again.
    std::string caption(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window_, caption.data(), length + 1);
    caption.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return caption;
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // WM_NCCREATE brings the pointer passed to CreateWindowExA. Messages that come before it
      // find null and get the default handling.
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* loop = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (loop != nullptr) {
      switch (message) {
        case WM_TIMER:
          loop->OnTimer(static_cast<TimerId>(wParam));
          return 0;
        case WM_CLOSE:
          loop->OnClose();
          return 0;
        case WM_DESTROY:
          loop->window_ = nullptr;
          PostQuitMessage(0);
          return 0;
        default:
          break;
      }
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

  void OnTimer(TimerId id) {
    const auto timer = timers_.find(id);
    if (timer == timers_.end()) return;
    // The copy keeps the callback alive while it runs, even if it removes its own timer and so
    // erases the map entry.
    const Callback onTick = timer->second;
    onTick();
  }

  // The form unloads while its window still exists; then the window goes and Run ends.
  void OnClose() {
    // The callback below may yield to the loop, and a further WM_CLOSE must not start it again.
    if (closing_) return;
    closing_ = true;
    for (const auto& timer : timers_) KillTimer(window_, static_cast<UINT_PTR>(timer.first));
    timers_.clear();
    if (onClosed_) onClosed_();
    if (window_ != nullptr) DestroyWindow(window_);
  }

  HWND window_ = nullptr;
  std::map<TimerId, Callback> timers_;
  TimerId nextTimer_ = 1;
  Callback onClosed_;
  bool closing_ = false;
  bool quit_ = false;
};

}  // namespace

std::unique_ptr<EventLoop> MakeSystemEventLoop(const char* windowTitle) {
  return std::make_unique<Win32EventLoop>(windowTitle);
}

}  // namespace merrow::platform
