/*
 * Asks the system which user is behind a connected socket, by SO_PEERCRED where that exists and by
 * getpeereid elsewhere.
 */
#include "platform/posix/peer_user.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace merrow::platform::posix {

std::string PeerRefusal(int fd) {
#ifdef SO_PEERCRED
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
    return std::string("its credentials cannot be read: ") + std::strerror(errno);
  }
  const uid_t uid = peer.uid;
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (getpeereid(fd, &uid, &gid) != 0) {
    return std::string("its credentials cannot be read: ") + std::strerror(errno);
  }
#endif
  // The effective uid decides, and root gets no exception: uid 0 is refused unless we run as root
  // ourselves.
  if (uid != geteuid()) return "it runs as uid " + std::to_string(uid);
  return "";
}

}  // namespace merrow::platform::posix
