#pragma once
// A message the user must see even when nothing else of the program is shown: on Windows a
// modal message box (also written to the standard error), on the POSIX stand-in the standard
// error alone. With MERROW_NO_DIALOG=1 in its environment the Windows program writes the
// standard error only, so that process tests meet no dialog that waits for a click.

#include <memory>
#include <string_view>

namespace merrow::platform {

class MessageDialog {
 public:
  virtual ~MessageDialog() = default;
  // Shows the text (Windows-1252) as an error and returns once the user has read it.
  virtual void ShowError(std::string_view text) = 0;
};

// title: the program's name, shown as the box's title and before the text on standard error.
std::unique_ptr<MessageDialog> MakeSystemMessageDialog(const char* title);

}  // namespace merrow::platform
