#pragma once
// Whose process is on the other end of a connected Unix socket. Both sides of the IPC stand-in
// deal only with processes of their own user: another user's could read and change the
// simulator, or feed a client any answer it likes.

#include <string>

namespace merrow::platform::posix {

// Empty when the peer runs as our own user, else why it is refused.
std::string PeerRefusal(int fd);

inline bool PeerIsOurs(int fd) {
  return PeerRefusal(fd).empty();
}

}  // namespace merrow::platform::posix
