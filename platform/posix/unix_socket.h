#pragma once
// Small helpers for the Unix stream sockets that stand in for windows, shared by the client
// and the server side.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace merrow::platform::posix {

#ifdef MSG_NOSIGNAL
inline constexpr int kSendFlags = MSG_NOSIGNAL;
#else
inline constexpr int kSendFlags = 0;
#endif

using Deadline = std::chrono::steady_clock::time_point;

inline Deadline DeadlineAfterMs(std::uint32_t ms) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

// Milliseconds left until the deadline, rounded up, for poll().
inline int RemainingMs(Deadline deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<decltype(ms)>(ms, INT_MAX));
}

// Non-blocking, closed on exec and, where the system has the option, free of SIGPIPE.
inline bool PrepareSocket(int fd) {
  const int statusFlags = fcntl(fd, F_GETFL);
  const int descriptorFlags = fcntl(fd, F_GETFD);
  if (statusFlags < 0 || descriptorFlags < 0) return false;
  if (fcntl(fd, F_SETFL, statusFlags | O_NONBLOCK) != 0) return false;
  if (fcntl(fd, F_SETFD, descriptorFlags | FD_CLOEXEC) != 0) return false;
#ifdef SO_NOSIGPIPE
  const int on = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on) != 0) return false;
#endif
  return true;
}

// False (with ENAMETOOLONG) when the path does not fit a socket address.
inline bool MakeSocketAddress(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// A prepared socket connected to the path, or -1 with error set to the errno.
inline int ConnectUnixSocket(const std::string& path, std::uint32_t timeoutMs, int& error) {
  const Deadline deadline = DeadlineAfterMs(timeoutMs);
  sockaddr_un address{};
  if (!MakeSocketAddress(path, address)) {
    error = errno;
    return -1;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (!PrepareSocket(fd)) {
    error = errno;
    close(fd);
    return -1;
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (errno != EINPROGRESS && errno != EINTR) {
    error = errno;
    close(fd);
    return -1;
  }
  for (;;) {
    pollfd waiting{fd, POLLOUT, 0};
    const int ready = poll(&waiting, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      error = ready == 0 ? ETIMEDOUT : errno;
      close(fd);
      return -1;
    }
    int socketError = 0;
    socklen_t length = sizeof socketError;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &socketError, &length) != 0) socketError = errno;
    if (socketError == 0) return fd;
    error = socketError;
    close(fd);
    return -1;
  }
}

}  // namespace merrow::platform::posix
