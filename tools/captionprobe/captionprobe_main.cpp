// captionprobe: prints the caption of every window of the companion program, one per line, as
// the window system gives it (Windows-1252). Exits 1 when there is none.

#include <windows.h>
// The event loop's method name would otherwise be taken for the old Yield macro.
#undef Yield

#include <cstdio>
#include <string>
#include <vector>

#include "platform/event_loop.h"

namespace {

BOOL CALLBACK NoteCaption(HWND window, LPARAM captionsParameter) {
  char className[64] = {};
  if (GetClassNameA(window, className, sizeof className) == 0) return TRUE;
  if (std::string(className) != merrow::platform::kWindowClass) return TRUE;
  const int length = GetWindowTextLengthA(window);
  std::string caption(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  const int got = GetWindowTextA(window, caption.data(), length + 1);
  caption.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  reinterpret_cast<std::vector<std::string>*>(captionsParameter)->push_back(caption);
  return TRUE;
}

}  // namespace

int main() {
  std::vector<std::string> captions;
  EnumWindows(&NoteCaption, reinterpret_cast<LPARAM>(&captions));
  if (captions.empty()) {
    std::fprintf(stderr, "captionprobe: no window of the class %s\n",
                 merrow::platform::kWindowClass);
    return 1;
  }
  for (const std::string& caption : captions) std::printf("%s\n", caption.c_str());
  return 0;
}
