#include <unistd.h>

#include <string>

#include "platform/message_dialog.h"

namespace merrow::platform {
namespace {

class StandardErrorDialog final : public MessageDialog {
 public:
  explicit StandardErrorDialog(const char* title) : title_(title) {}
  void ShowError(std::string_view text) override {
    const std::string line = title_ + ": " + std::string(text) + "\n";
    // The bytes go out as they are: the stand-in's texts are Windows-1252 too.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  }

 private:
  std::string title_;
};

}  // namespace

std::unique_ptr<MessageDialog> MakeSystemMessageDialog(const char* title) {
  return std::make_unique<StandardErrorDialog>(title);
}

}  // namespace merrow::platform
