/*
 * A forked child writes back whatever it reads from its end of a socket pair, and RoundTrip times
 * out nothing: it blocks until as many bytes have returned as it sent.
 */
#include "bench/echo_peer.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace merrow::bench {

EchoPeer::EchoPeer() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(fds[0]);
    char buffer[256];
    while (true) {
      const ssize_t n = read(fds[1], buffer, sizeof buffer);
      if (n <= 0 || write(fds[1], buffer, static_cast<std::size_t>(n)) != n) _exit(0);
    }
  }
  // With the child's end closed here, a dead child shows up in RoundTrip as end of file instead of
  // an endless wait.
  close(fds[1]);
  socket_ = fds[0];
}

EchoPeer::~EchoPeer() {
  close(socket_);
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool EchoPeer::RoundTrip(const void* bytes, std::size_t size) {
  if (write(socket_, bytes, size) != static_cast<ssize_t>(size)) return false;
  char buffer[256];
  std::size_t got = 0;
  // A stream may deliver the echo in pieces, so bytes are counted, not reads.
  while (got < size) {
    const ssize_t n = read(socket_, buffer, sizeof buffer);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace merrow::bench
