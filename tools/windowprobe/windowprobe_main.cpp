// windowprobe: prints what the companion program's window shows and whether each text is
// shown whole. The first line is "caption: " and the caption; then one line per text of the
// window: its control id, "whole" or "cut", ": " and the text with its line ends as " || ".
// A text is whole when its last character lies inside its control (measured with the
// window's font, the system's DEFAULT_GUI_FONT) and its control inside the window. Exits 1
// when there is no such window, 2 when a text is cut.

#include <windows.h>
// The event loop's method name would otherwise be taken for the old Yield macro.
#undef Yield

#include <cstdio>
#include <string>

#include "platform/event_loop.h"

namespace {

// Through WM_GETTEXT: GetWindowText does not ask a control of another process for its text.
std::string TextOf(HWND window) {
  const auto length = static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  const auto got = static_cast<int>(SendMessageA(
      window, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data())));
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

std::string OneLine(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      line += " || ";
      ++i;
    } else {
      line += text[i];
    }
  }
  return line;
}

bool IsEdit(HWND control) {
  char className[16] = {};
  GetClassNameA(control, className, sizeof className);
  return lstrcmpiA(className, "EDIT") == 0;
}

// The edit control's last character lies inside its client area, and its first line is shown.
bool EditWhole(HWND edit, HDC context, const RECT& client, int lineHeightPx,
               const std::string& text) {
  if (text.empty()) return true;
  if (SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0) != 0) return false;
  const LRESULT position =
      SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(text.size() - 1), 0);
  if (position == -1) return false;
  const int x = static_cast<short>(LOWORD(position));
  const int y = static_cast<short>(HIWORD(position));
  SIZE last{};
  GetTextExtentPoint32A(context, &text.back(), 1, &last);
  return x >= 0 && y >= 0 && x + last.cx <= client.right && y + lineHeightPx <= client.bottom;
}

// The label's text, wrapped as the static control wraps it, fits its client area.
bool LabelWhole(HDC context, const RECT& client, const std::string& text) {
  RECT bounds{0, 0, client.right, 0};
  DrawTextA(context, text.c_str(), static_cast<int>(text.size()), &bounds,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL);
  return bounds.right <= client.right && bounds.bottom <= client.bottom;
}

BOOL CALLBACK FindWindowOfClass(HWND window, LPARAM found) {
  char className[64] = {};
  if (GetClassNameA(window, className, sizeof className) == 0) return TRUE;
  if (std::string(className) != merrow::platform::kWindowClass) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

}  // namespace

int main() {
  HWND window = nullptr;
  EnumWindows(&FindWindowOfClass, reinterpret_cast<LPARAM>(&window));
  if (window == nullptr) {
    std::fprintf(stderr, "windowprobe: no window of the class %s\n",
                 merrow::platform::kWindowClass);
    return 1;
  }
  std::printf("caption: %s\n", TextOf(window).c_str());
  RECT windowClient{};
  GetClientRect(window, &windowClient);
  HDC context = GetDC(window);
  SelectObject(context, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(context, &metrics);
  bool allWhole = true;
  for (const int id : {merrow::platform::kStateControlId, merrow::platform::kTitleLabelControlId,
                       merrow::platform::kTitleControlId, merrow::platform::kNoticesLabelControlId,
                       merrow::platform::kNoticesControlId}) {
    HWND control = GetDlgItem(window, id);
    if (control == nullptr) {
      std::printf("%d missing\n", id);
      allWhole = false;
      continue;
    }
    const std::string text = TextOf(control);
    RECT client{};
    GetClientRect(control, &client);
    RECT inWindow{};
    GetWindowRect(control, &inWindow);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&inWindow), 2);
    const bool inside = inWindow.left >= 0 && inWindow.top >= 0 &&
                        inWindow.right <= windowClient.right &&
                        inWindow.bottom <= windowClient.bottom;
    const bool whole =
        inside && (IsEdit(control) ? EditWhole(control, context, client, metrics.tmHeight, text)
                                   : LabelWhole(context, client, text));
    allWhole = allWhole && whole;
    std::printf("%d %s: %s\n", id, whole ? "whole" : "cut", OneLine(text).c_str());
  }
  ReleaseDC(window, context);
  return allWhole ? 0 : 2;
}
