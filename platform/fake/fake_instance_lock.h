#pragma once
// An instance lock for unit tests: the test says which process holds the folder, if any.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/instance_lock.h"

namespace merrow::platform {

class FakeInstanceLock : public InstanceLock {
 public:
  std::optional<std::uint32_t> holder;  // another process that holds every folder
  std::vector<std::string> claimed;     // the folders claimed, in order

  bool Claim(const std::string& programFolder, std::uint32_t& holderProcessId) override {
    if (holder) {
      holderProcessId = *holder;
      return false;
    }
    claimed.push_back(programFolder);
    return true;
  }
};

}  // namespace merrow::platform
