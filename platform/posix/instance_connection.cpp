/*
 * Connects to a window class's socket and reads the greeting that tells which server instance
 * answered. The caller gets the open socket only after the peer check and the whole greeting have
 * succeeded.
 */
#include "platform/posix/instance_connection.h"

#include <poll.h>

#include <cerrno>

#include "platform/posix/frame.h"
#include "platform/posix/peer_user.h"

namespace merrow::platform::posix {

InstanceConnection ConnectToInstance(const std::string& path, std::uint32_t timeoutMs, int& error) {
  const Deadline deadline = DeadlineAfterMs(timeoutMs);
  InstanceConnection reached;
  OwnedFd fd(ConnectUnixSocket(path, timeoutMs, error));
  if (!fd.valid()) return reached;
  // Checked before anything is read; on this and every other early return OwnedFd closes the
  // socket.
  if (!PeerIsOurs(fd.get())) {
    error = EACCES;
    return reached;
  }
  std::uint8_t greeting[kGreetingBytes] = {};
  reached.io = WaitFor(fd.get(), POLLIN, deadline, error);
  if (reached.io == Io::kDone) {
    reached.io = ReceiveAll(fd.get(), greeting, sizeof greeting, deadline, error);
  }
  if (reached.io != Io::kDone) return reached;
  reached.fd = std::move(fd);
  reached.instanceId = DecodeGreeting(greeting);
  return reached;
}

}  // namespace merrow::platform::posix
