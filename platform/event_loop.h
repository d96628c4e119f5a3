#pragma once
// The companion program's window and its message loop: periodic timers, a yield that lets
// pending events run in the middle of a routine, the window's caption and the texts inside
// it, and the close of the window. On Windows a real window with WM_TIMER, of the class
// kWindowClass, showing the program's icon (the ICON resource kProgramIconId) and the texts
// in its controls, sized so that each is shown whole; natively a loop of timers where
// SIGINT/SIGTERM close the window once Run has started (before, while the program starts,
// they end it at once) and the caption and the texts are only kept.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace merrow::platform {

inline constexpr const char* kWindowClass = "MerrowZevFT.Form";
inline constexpr int kProgramIconId = 1;

// The child windows' ids of the texts on Windows, for the tools that read them.
inline constexpr int kStateControlId = 101;
inline constexpr int kTitleLabelControlId = 102;
inline constexpr int kTitleControlId = 103;
inline constexpr int kNoticesLabelControlId = 104;
inline constexpr int kNoticesControlId = 105;

// What the window shows inside it, each text Windows-1252.
struct WindowTexts {
  std::string state;                 // what the program does, one paragraph
  std::string titleLabel;            // above the title
  std::string title;                 // read-only, selectable for copying
  std::string noticesLabel;          // above the notices
  std::vector<std::string> notices;  // one paragraph each

  bool operator==(const WindowTexts&) const = default;
};

class EventLoop {
 public:
  using Callback = std::function<void()>;
  using TimerId = int;

  virtual ~EventLoop() = default;
  // A timer that calls onTick every intervalMs from now on, on the loop's thread.
  virtual TimerId AddTimer(std::uint32_t intervalMs, Callback onTick) = 0;
  virtual void RemoveTimer(TimerId timer) = 0;
  // Lets the events that are due run once (timers included), then returns.
  virtual void Yield() = 0;
  // Runs events until the window is closed; onClosed runs then, before Run returns.
  virtual void Run(Callback onClosed) = 0;
  // Closes the window as the user would.
  virtual void Close() = 0;
  // Shows the text (Windows-1252) in the window's title bar.
  virtual void SetCaption(std::string_view caption) = 0;
  // The text the title bar shows now.
  virtual std::string Caption() const = 0;
  // Shows the texts inside the window, each whole: the window grows to hold them.
  virtual void ShowTexts(const WindowTexts& texts) = 0;
  // The texts the window shows now.
  virtual WindowTexts Texts() const = 0;
};

std::unique_ptr<EventLoop> MakeSystemEventLoop(const char* windowTitle);

}  // namespace merrow::platform
