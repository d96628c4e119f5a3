/*
 * Moves whole buffers through a socket, trying send or recv first and polling only when the call
 * would block. Bytes that can move at once therefore still do after the deadline. error is set for
 * kFailed only, not for kTimedOut.
 */
#include "platform/posix/socket_io.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace merrow::platform::posix {

Io WaitFor(int fd, short events, Deadline deadline, int& error) {
  for (;;) {
    pollfd waiting{fd, events, 0};
    const int ready = poll(&waiting, 1, RemainingMs(deadline));
    // Errors and hang-ups count as ready too; the send or recv that follows finds out which it
    // was.
    if (ready > 0) return Io::kDone;
    if (ready == 0) {
      // The time left is worked out anew each turn, so interrupted waits do not prolong the
      // deadline.
      if (RemainingMs(deadline) == 0) return Io::kTimedOut;
      continue;
    }
    if (errno != EINTR) {
      error = errno;
      return Io::kFailed;
    }
  }
}

Io SendAll(int fd, const std::vector<std::uint8_t>& bytes, Deadline deadline, int& error) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = send(fd, bytes.data() + sent, bytes.size() - sent, kSendFlags);
    if (count >= 0) {
      sent += static_cast<std::size_t>(count);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (Io waited = WaitFor(fd, POLLOUT, deadline, error); waited != Io::kDone) return waited;
    } else if (errno != EINTR) {
      error = errno;
      return Io::kFailed;
    }
  }
  return Io::kDone;
}

Io ReceiveAll(int fd, std::uint8_t* bytes, std::size_t size, Deadline deadline, int& error) {
  std::size_t received = 0;
  while (received < size) {
    const ssize_t count = recv(fd, bytes + received, size - received, 0);
    if (count > 0) {
      received += static_cast<std::size_t>(count);
    } else if (count == 0) {
      // recv sets no errno when the peer has closed, so one is supplied here.
      error = ECONNRESET;
      return Io::kFailed;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (Io waited = WaitFor(fd, POLLIN, deadline, error); waited != Io::kDone) return waited;
    } else if (errno != EINTR) {
      error = errno;
      return Io::kFailed;
    }
  }
  return Io::kDone;
}

bool IsIdle(int fd) {
  pollfd probe{fd, POLLIN, 0};
  // Waiting data or a hang-up makes poll return 1 and a failure -1, so only 0 means idle.
  return poll(&probe, 1, 0) == 0;
}

}  // namespace merrow::platform::posix
