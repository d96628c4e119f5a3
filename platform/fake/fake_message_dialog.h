#pragma once
// A message dialog for unit tests: it records every text shown, in order.

#include <string>
#include <string_view>
#include <vector>

#include "platform/message_dialog.h"

namespace merrow::platform {

class FakeMessageDialog : public MessageDialog {
 public:
  std::vector<std::string> errorsShown;
  void ShowError(std::string_view text) override { errorsShown.emplace_back(text); }
};

}  // namespace merrow::platform
