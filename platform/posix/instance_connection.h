#pragma once
// A client's connection to one server instance of a window class: the server's socket, a
// server of our own user, and the greeting that names the instance.

#include <cstdint>
#include <string>

#include "platform/posix/owned_fd.h"
#include "platform/posix/socket_io.h"

namespace merrow::platform::posix {

struct InstanceConnection {
  Io io = Io::kFailed;
  OwnedFd fd;  // open only when io is kDone
  std::uint64_t instanceId = 0;
};

// error is set to the errno where io is kFailed (EACCES: the server runs as another user).
InstanceConnection ConnectToInstance(const std::string& path, std::uint32_t timeoutMs, int& error);

}  // namespace merrow::platform::posix
