/*
 * Makes the listening socket in a fixed order: check the path's length, clear a stale socket away,
 * then create, prepare, bind and listen. A step that fails sets error and returns an invalid
 * descriptor.
 */
#include "platform/posix/class_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/unix_socket.h"

namespace merrow::platform::posix {
namespace {

constexpr std::uint32_t kLiveServerProbeMs = 1000;

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// Frees the path for our socket: nothing there, or a socket nobody answers on any more.
bool TakeSocketPath(const std::string& socketPath, std::string& error) {
  struct stat info {};
  // lstat does not follow a symbolic link, so a link at the path is refused below as no socket.
  if (lstat(socketPath.c_str(), &info) != 0) {
    if (errno == ENOENT) return true;
    error = "cannot examine " + socketPath + ": " + ErrnoText(errno);
    return false;
  }
  if (!S_ISSOCK(info.st_mode)) {
    error = socketPath + " exists and is not a socket";
    return false;
  }
  int connectError = 0;
  const OwnedFd probe(ConnectUnixSocket(socketPath, kLiveServerProbeMs, connectError));
  if (probe.valid()) {
    error = "another process serves it already (" + socketPath + ")";
    return false;
  }
  // Only a refusal shows that the socket file has no listener. After a time-out, say, a busy
  // server might still own the path, so it is left alone.
  if (connectError != ECONNREFUSED) {
    error = "cannot tell whether " + socketPath + " is in use: " + ErrnoText(connectError);
    return false;
  }
  // ENOENT is fine here: the file went away by itself after the probe.
  if (unlink(socketPath.c_str()) != 0 && errno != ENOENT) {
    error = "cannot remove the stale socket " + socketPath + ": " + ErrnoText(errno);
    return false;
  }
  return true;
}

}  // namespace

OwnedFd ListenAtClassPath(const std::string& socketPath, std::string& error) {
  sockaddr_un address{};
  if (!MakeSocketAddress(socketPath, address)) {
    error = "the socket path " + socketPath + " is too long";
    return {};
  }
  if (!TakeSocketPath(socketPath, error)) return {};

  OwnedFd listenFd(socket(AF_UNIX, SOCK_STREAM, 0));
  if (!listenFd.valid()) {
    error = "socket: " + ErrnoText(errno);
    return {};
  }
  if (!PrepareSocket(listenFd.get()) ||
      bind(listenFd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // The path was free a moment ago, so another process has bound it since.
    error = errno == EADDRINUSE ? std::string("it is served already")
                                : "bind " + socketPath + ": " + ErrnoText(errno);
    return {};
  }
  if (listen(listenFd.get(), SOMAXCONN) != 0) {
    error = ErrnoText(errno);
    // bind made the file, and closing the descriptor does not remove it. The error text is taken
    // first because unlink may change errno.
    unlink(socketPath.c_str());
    return {};
  }
  return listenFd;
}

}  // namespace merrow::platform::posix
