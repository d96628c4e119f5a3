/*
 * Shows one top-level window with labels and read-only text boxes, and drives the program from
 * that window's message queue. The constructor hands the object to WindowProc through the creation
 * parameters, and from then on WindowProc passes timer, close and destroy messages to it.
 * ShowTexts fills the controls and has Layout measure them and resize the window around them.
 * Closing runs from a posted WM_CLOSE through OnClose and the owner's callback to DestroyWindow,
 * whose WM_DESTROY clears window_ and posts the quit message that ends Run. Windows queues
 * messages per thread, so the thread that creates the loop must also run it.
 */
#include <windows.h>
// The seam's method name would otherwise be taken for the old Yield macro.
#undef Yield

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_loop.h"

namespace merrow::platform {
namespace {

// The size at creation only; the first ShowTexts replaces it with the measured one.
constexpr int kWindowWidth = 480;
constexpr int kWindowHeight = 240;
// Used both to create the window and to work out its frame in Layout; the two must agree or the
// client area comes out the wrong size.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
// Around the texts and between them, in pixels.
constexpr int kMarginPx = 10;
// Layout doubles it between groups (12 px) and halves it between a label and its box (3 px).
constexpr int kGapPx = 6;
// The texts wrap at this width, or at the screen's when it is narrower.
constexpr int kNarrowestTextPx = 420;
constexpr int kWidestTextPx = 640;
// An edit control's frame and the inner margins it is given.
constexpr int kEditMarginPx = 3;

// What the constructor needs to create one child control; the id is also how Child finds it again.
struct Control {
  int id;
  const char* windowClass;
  DWORD style;
  DWORD extendedStyle;
};

// SS_NOPREFIX shows an ampersand as it is instead of underlining the next letter. LabelHeightPx
// measures with the matching DT_NOPREFIX.
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
// Read-only, so the pilot can select and copy but not change; multi-line, so it wraps.
constexpr DWORD kTextStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY;
constexpr Control kControls[] = {
    {kStateControlId, "STATIC", kLabelStyle, 0},
    {kTitleLabelControlId, "STATIC", kLabelStyle, 0},
    {kTitleControlId, "EDIT", kTextStyle, WS_EX_CLIENTEDGE},
    {kNoticesLabelControlId, "STATIC", kLabelStyle, 0},
    {kNoticesControlId, "EDIT", kTextStyle, WS_EX_CLIENTEDGE},
};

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
    // A system colour given as a class brush must be its index plus one, so that index 0 is not
    // taken for no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    // The class stays registered for the process, so a second loop finds it there, which is no
    // failure.
    if (RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      throw std::runtime_error("Cannot register the window class: error " +
                               std::to_string(GetLastError()));
    }
    // The last argument comes back in WM_NCCREATE, before this call returns, so messages can reach
    // the object while window_ is still null.
    window_ =
        CreateWindowExA(0, kWindowClass, windowTitle, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        kWindowWidth, kWindowHeight, nullptr, nullptr, instance, this);
    if (window_ == nullptr) {
      throw std::runtime_error("Cannot create the window: error " + std::to_string(GetLastError()));
    }
    // A stock object belongs to the system and is not deleted.
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (const Control& control : kControls) {
      // Created with no size; Layout places the controls once there are texts. For a child window
      // the menu argument carries the control's id.
      HWND child = CreateWindowExA(
          control.extendedStyle, control.windowClass, "", control.style, 0, 0, 0, 0, window_,
          reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
      if (child == nullptr) {
        throw std::runtime_error("Cannot create the window's texts: error " +
                                 std::to_string(GetLastError()));
      }
      SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
      if (std::string_view(control.windowClass) == "EDIT") {
        SendMessageA(child, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                     MAKELONG(kEditMarginPx, kEditMarginPx));
      }
    }
    ShowWindow(window_, SW_SHOWNORMAL);
  }
  Win32EventLoop(const Win32EventLoop&) = delete;
  Win32EventLoop& operator=(const Win32EventLoop&) = delete;

  ~Win32EventLoop() override {
    if (window_ != nullptr) {
      // Detaches the object first, so the WM_DESTROY sent by DestroyWindow gets default handling.
      // Otherwise it would post a quit message that a later loop on this thread would take for its
      // own.
      SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
  }

  TimerId AddTimer(std::uint32_t intervalMs, Callback onTick) override {
    // Ids start at 1 and are not reused, so a late tick of a removed timer cannot reach a newer
    // timer's callback.
    const TimerId id = nextTimer_++;
    if (window_ == nullptr ||
        SetTimer(window_, static_cast<UINT_PTR>(id), intervalMs, nullptr) == 0) {
      throw std::runtime_error("Cannot start a timer: error " + std::to_string(GetLastError()));
    }
    timers_[id] = std::move(onTick);
    return id;
  }

  void RemoveTimer(TimerId timer) override {
    // KillTimer leaves a WM_TIMER already in the queue; erasing the entry makes OnTimer ignore it.
    if (window_ != nullptr) KillTimer(window_, static_cast<UINT_PTR>(timer));
    timers_.erase(timer);
  }

  // Runs every message waiting in the queue, timers that are due included.
  void Yield() override {
    MSG message{};
    while (!quit_ && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // The quit message is taken off the queue here, so it has to be remembered: Run would
        // otherwise wait in GetMessageA for one that never comes again.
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
      // 0 is the quit message and -1 an error; a plain test for nonzero would go on looping on the
      // error.
      if (got == 0 || got == -1) break;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    quit_ = true;
  }

  void Close() override {
    // Posted, not sent, so the closing starts from the message loop and not inside the caller.
    if (window_ != nullptr) PostMessageA(window_, WM_CLOSE, 0, 0);
  }

  void SetCaption(std::string_view caption) override {
    // The copy supplies the terminating null, which a string_view need not have.
    if (window_ != nullptr) SetWindowTextA(window_, std::string(caption).c_str());
  }

  void ShowTexts(const WindowTexts& texts) override {
    // Kept before the window is checked, so Texts answers even after the window is gone.
    texts_ = texts;
    if (window_ == nullptr) return;
    std::string notices;
    for (const std::string& notice : texts.notices) {
      // An edit control breaks lines only at "\r\n". Notices "A" and "B" become "A\r\nB", with no
      // break at the end.
      notices += (notices.empty() ? "" : "\r\n") + notice;
    }
    SetWindowTextA(Child(kStateControlId), texts.state.c_str());
    SetWindowTextA(Child(kTitleLabelControlId), texts.titleLabel.c_str());
    SetWindowTextA(Child(kTitleControlId), texts.title.c_str());
    SetWindowTextA(Child(kNoticesLabelControlId), texts.noticesLabel.c_str());
    SetWindowTextA(Child(kNoticesControlId), notices.c_str());
    // Comes last, because the heights are measured from the texts the controls now hold.
    Layout();
  }

  WindowTexts Texts() const override { return texts_; }

  std::string Caption() const override {
    if (window_ == nullptr) return std::string();
    const int length = GetWindowTextLengthA(window_);
    if (length <= 0) return std::string();
    // One more for the terminating null that GetWindowTextA writes; the string is then cut to the
    // characters really copied, as the length asked for beforehand may be too high.
    std::string caption(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window_, caption.data(), length + 1);
    caption.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return caption;
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Stores the object for all later messages. Any message that arrives earlier finds a null
    // pointer and gets default handling.
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* loop = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (loop != nullptr) {
      switch (message) {
        case WM_TIMER:
          loop->OnTimer(static_cast<TimerId>(wParam));
          return 0;
        case WM_CLOSE:
          // Returning 0 keeps the default handling from destroying the window itself; OnClose does
          // that after the owner's callback.
          loop->OnClose();
          return 0;
        case WM_DESTROY:
          // From here on the public methods see that there is no window and leave the handle
          // alone.
          loop->window_ = nullptr;
          PostQuitMessage(0);
          return 0;
        default:
          break;
      }
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

  HWND Child(int id) const { return GetDlgItem(window_, id); }

  // The widest line of the texts as one line each, in pixels.
  int WidestLinePx(HDC context) const {
    // The state text is left out: it wraps at the width the others call for and does not widen the
    // window.
    std::vector<std::string> lines = {texts_.titleLabel, texts_.title, texts_.noticesLabel};
    lines.insert(lines.end(), texts_.notices.begin(), texts_.notices.end());
    int widest = 0;
    for (const std::string& line : lines) {
      SIZE size{};
      GetTextExtentPoint32A(context, line.c_str(), static_cast<int>(line.size()), &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
    return widest;
  }

  // The height of a label wrapped at the width, as the static control draws it.
  static int LabelHeightPx(HDC context, HWND label, int widthPx) {
    const int length = GetWindowTextLengthA(label);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(label, text.data(), length + 1);
    RECT bounds{0, 0, widthPx, 0};
    // DT_CALCRECT draws nothing; it only extends the bottom of bounds to fit the text wrapped at
    // widthPx.
    DrawTextA(context, text.c_str(), length, &bounds,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL);
    return bounds.bottom - bounds.top;
  }

  // The height at which an edit control of the width shows all its lines.
  static int EditHeightPx(HWND edit, int widthPx, int lineHeightPx) {
    // The control wraps at its current width, so it must have the final width before its lines are
    // counted. The height is provisional; Layout sets the real one.
    MoveWindow(edit, 0, 0, widthPx, 32000, FALSE);
    const auto lines = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    RECT window{};
    RECT client{};
    GetWindowRect(edit, &window);
    GetClientRect(edit, &client);
    const int frame = (window.bottom - window.top) - (client.bottom - client.top);
    // Three wrapped lines of 13 px in a control with 4 px of frame give 39 + 4 + 2 = 45 px.
    return std::max(lines, 1) * lineHeightPx + frame + 2;
  }

  // Sizes the window so that every text is whole: as wide as the widest line up to a width
  // that fits the screen, where the texts wrap, and as high as the wrapped texts take.
  void Layout() {
    HDC context = GetDC(window_);
    if (context == nullptr) return;
    // Without the controls' own font selected, the context would measure in its default font and
    // the sizes would not fit.
    const HGDIOBJ previous = SelectObject(context, font_);
    TEXTMETRICA metrics{};
    GetTextMetricsA(context, &metrics);
    const int lineHeightPx = metrics.tmHeight;
    // These values stand if the system does not report its work area.
    RECT workArea{0, 0, 1024, 768};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    // A work area 1024 px wide leaves 1024 - 20 - 40 = 964, so kWidestTextPx decides; one of 400
    // px leaves 340, which then also limits the narrowest width.
    const int screenTextPx = (workArea.right - workArea.left) - 2 * kMarginPx - 40;
    const int widestPx = std::min(kWidestTextPx, screenTextPx);
    // Room for the edit controls' frames and margins beside the text.
    const int editExtraPx = 2 * kEditMarginPx + 8;
    // The old width takes part, so the window grows but does not shrink as texts change. With room
    // for 640, a widest line of 500 px gives 514; a later one of 300 px keeps 514.
    textWidthPx_ = std::max({textWidthPx_, std::min(kNarrowestTextPx, widestPx),
                             std::min(WidestLinePx(context) + editExtraPx, widestPx)});
    const int width = textWidthPx_;
    int y = kMarginPx;
    // Stacks the controls downwards: each call moves y, so the order of the calls is the order on
    // the screen.
    const auto place = [&](int id, int heightPx) {
      MoveWindow(Child(id), kMarginPx, y, width, heightPx, TRUE);
      y += heightPx;
    };
    place(kStateControlId, LabelHeightPx(context, Child(kStateControlId), width));
    y += 2 * kGapPx;
    place(kTitleLabelControlId, LabelHeightPx(context, Child(kTitleLabelControlId), width));
    y += kGapPx / 2;
    place(kTitleControlId, EditHeightPx(Child(kTitleControlId), width, lineHeightPx));
    y += 2 * kGapPx;
    place(kNoticesLabelControlId, LabelHeightPx(context, Child(kNoticesLabelControlId), width));
    y += kGapPx / 2;
    place(kNoticesControlId, EditHeightPx(Child(kNoticesControlId), width, lineHeightPx));
    y += kMarginPx;
    SelectObject(context, previous);
    ReleaseDC(window_, context);
    // y has become the height of the client area. AdjustWindowRectEx adds the frame on all sides
    // and makes left and top negative, hence the differences below.
    RECT frame{0, 0, width + 2 * kMarginPx, y};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void OnTimer(TimerId id) {
    const auto timer = timers_.find(id);
    if (timer == timers_.end()) return;
    // A copy, because the callback may remove its own timer, which would destroy the stored
    // function while it runs.
    const Callback onTick = timer->second;
    onTick();
  }

  // The form unloads while its window still exists; then the window goes and Run ends.
  void OnClose() {
    // The callback may let messages run, and a second WM_CLOSE must not start the closing again.
    if (closing_) return;
    closing_ = true;
    // The timers stop before the callback, so none of them ticks into an owner that is already
    // unloading.
    for (const auto& timer : timers_) KillTimer(window_, static_cast<UINT_PTR>(timer.first));
    timers_.clear();
    if (onClosed_) onClosed_();
    if (window_ != nullptr) DestroyWindow(window_);
  }

  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  WindowTexts texts_;
  int textWidthPx_ = 0;
  std::map<TimerId, Callback> timers_;
  TimerId nextTimer_ = 1;
  Callback onClosed_;
  bool closing_ = false;
  // Set by Yield or Run, whichever meets the end first; afterwards both return without handling
  // messages.
  bool quit_ = false;
};

}  // namespace

// The caller owns the loop. Throws std::runtime_error when the window or one of its controls
// cannot be created.
std::unique_ptr<EventLoop> MakeSystemEventLoop(const char* windowTitle) {
  return std::make_unique<Win32EventLoop>(windowTitle);
}

}  // namespace merrow::platform
