/*
 * Reports an error as a line on standard error and, unless MERROW_NO_DIALOG is exactly "1", also
 * in a box that waits for the user. The variable is read once, when the dialog is made.
 */
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/message_dialog.h"

namespace merrow::platform {
namespace {

class Win32MessageDialog final : public MessageDialog {
 public:
  Win32MessageDialog(const char* title, bool showBox) : title_(title), showBox_(showBox) {}
  void ShowError(std::string_view text) override {
    // A string_view need not end in a zero byte, which both calls below rely on.
    const std::string shown(text);
    // The standard error is unbuffered: the line is out before the box waits.
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), shown.c_str());
    if (showBox_) MessageBoxA(nullptr, shown.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
  }

 private:
  std::string title_;
  bool showBox_;
};

}  // namespace

std::unique_ptr<MessageDialog> MakeSystemMessageDialog(const char* title) {
  const char* noDialog = std::getenv("MERROW_NO_DIALOG");
  const bool showBox = noDialog == nullptr || std::strcmp(noDialog, "1") != 0;
  return std::make_unique<Win32MessageDialog>(title, showBox);
}

}  // namespace merrow::platform
