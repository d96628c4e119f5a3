/*
 * Accepts connections on one thread and answers each on a thread of its own. Bind opens the
 * listening socket and has to come before Serve, which polls it, makes room, and starts
 * ServeConnection; that wraps the socket in a DeadlineStream and passes it to the HTTP library one
 * request at a time. The threads share the connection list under connectionsMutex_ and the
 * stopping_ flag. To end a connection, other threads only shut its socket down, which wakes the
 * thread waiting on it; the descriptor is closed after that thread is joined, so a shutdown cannot
 * hit a number already reused.
 */
#include "sim/cockpit/connection_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace merrow::sim::cockpit {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket is ready for events or the time is over.
bool WaitFor(int socket, short events, std::chrono::milliseconds wait) {
  pollfd polled{socket, events, 0};
  for (;;) {
    // poll takes a negative time-out as "wait for ever", so a deadline already past is raised to 0
    // and only checks the socket.
    const int ready = ::poll(&polled, 1, static_cast<int>(std::max<long long>(0, wait.count())));
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) return false;
  }
}

// On failure ip and port keep the caller's values; Bind relies on this, since its port then stays
// 0 and counts as an error.
void AddressOf(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

// One connection's socket as the HTTP library reads and writes it: reads end at the request's
// deadline, however slowly the bytes come; each write waits at most the write time-out.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(int socket, std::chrono::milliseconds writeTimeout)
      : socket_(socket), writeTimeout_(writeTimeout) {}

  void SetDeadline(Clock::time_point deadline) { deadline_ = deadline; }
  bool HasBuffered() const { return next_ < filled_; }

  bool is_readable() const override {
    // Bytes already taken from the socket no longer show up in poll, so the buffer is asked first.
    return HasBuffered() || WaitFor(socket_, POLLIN, Remaining());
  }
  bool is_writable() const override { return WaitFor(socket_, POLLOUT, writeTimeout_); }

  // Serves small reads from a 4096-byte buffer and goes to the socket only once that is used up.
  // With 300 bytes received and 16 asked for, 16 are copied and 284 stay for the next call.
  // Returns -1 at the deadline and 0 when the peer has closed.
  ssize_t read(char* bytes, size_t size) override {
    if (!HasBuffered()) {
      if (!WaitFor(socket_, POLLIN, Remaining())) return -1;
      const ssize_t got = ::recv(socket_, buffer_, sizeof buffer_, 0);
      if (got <= 0) return got;
      next_ = 0;
      filled_ = static_cast<std::size_t>(got);
    }
    const std::size_t taken = std::min(size, filled_ - next_);
    std::copy(buffer_ + next_, buffer_ + next_ + taken, bytes);
    next_ += taken;
    return static_cast<ssize_t>(taken);
  }

  ssize_t write(const char* bytes, size_t size) override {
    if (!is_writable()) return -1;
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE could
    // end the whole process. The count returned may be less than size.
    return ::send(socket_, bytes, size, MSG_NOSIGNAL);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      AddressOf(address, length, ip, port);
    }
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      AddressOf(address, length, ip, port);
    }
  }
  socket_t socket() const override { return socket_; }

 private:
  std::chrono::milliseconds Remaining() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
  }

  const int socket_;
  const std::chrono::milliseconds writeTimeout_;
  // Already over at construction, so a read that needs the socket does not wait until SetDeadline
  // is called.
  Clock::time_point deadline_ = Clock::now();
  char buffer_[4096];
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace

ConnectionServer::ConnectionServer(ConnectionLimits limits) : limits_(limits) {
  // What the library tells the client of keeping the connection.
  set_keep_alive_max_count(limits_.maxRequestsPerConnection);
  // The cast drops fractions: 5000 ms is announced as 5 seconds, 1500 ms as 1.
  set_keep_alive_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(limits_.idleTimeout).count());
}

ConnectionServer::~ConnectionServer() {
  Stop();
  for (Connection& connection : connections_) {
    if (connection.thread.joinable()) connection.thread.join();
  }
  if (listenSocket_ >= 0) ::close(listenSocket_);
}

std::uint16_t ConnectionServer::Bind(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // Numeric only, so no name lookup can block here or turn a name into an unexpected address.
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
    throw std::runtime_error("cannot listen on " + host + " port " + service);
  }
  const int socket = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
  const int yes = 1;
  const bool bound =
      socket >= 0 && ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
      ::bind(socket, found->ai_addr, found->ai_addrlen) == 0 && ::listen(socket, 64) == 0;
  ::freeaddrinfo(found);
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  std::string ip;
  int boundPort = 0;
  // Asking the socket gives the real port when 0 was requested; each earlier failure leaves
  // boundPort at 0 and ends in the one throw below.
  if (bound && ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    AddressOf(address, length, ip, boundPort);
  }
  if (boundPort <= 0) {
    if (socket >= 0) ::close(socket);
    throw std::runtime_error("cannot listen on " + host + " port " + service);
  }
  listenSocket_ = socket;
  // The library's streams run while it believes itself listening.
  svr_sock_ = socket;
  return static_cast<std::uint16_t>(boundPort);
}

void ConnectionServer::Serve() {
  while (!stopping_) {
    // Waking each second lets ended connections be joined and closed even when no new client
    // arrives.
    if (!WaitFor(listenSocket_, POLLIN, std::chrono::milliseconds(1000))) {
      ReapEnded();
      continue;
    }
    const int socket = ::accept4(listenSocket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
      // Out of descriptors or a client gone before it was taken: try again shortly.
      if (!stopping_ && errno != EAGAIN && errno != ECONNABORTED && errno != EINTR) {
        // poll ignores a negative descriptor, so this is a plain 10 ms pause that keeps a lasting
        // accept error from spinning the loop.
        WaitFor(-1, 0, std::chrono::milliseconds(10));
      }
      continue;
    }
    // Comes before the lock, because ReapEnded takes the same non-recursive mutex.
    ReapEnded();
    // Held from the stopping_ check until the connection is listed: either Stop finds it in the
    // list and shuts it down, or the flag is seen here and the socket is closed.
    const std::lock_guard lock(connectionsMutex_);
    if (stopping_ || !MakeRoom()) {
      ::close(socket);
      continue;
    }
    const int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    Connection& connection = connections_.emplace_back();
    connection.socket = socket;
    // The thread keeps a reference to its list element. std::list does not move elements, not even
    // when they are spliced into another list, so it stays valid until the join.
    connection.thread = std::thread([this, &connection] { ServeConnection(connection); });
  }
  std::list<Connection> ending;
  {
    const std::lock_guard lock(connectionsMutex_);
    for (Connection& connection : connections_) ::shutdown(connection.socket, SHUT_RDWR);
    // Moved out so that the joins run without the mutex; a connection thread still needs it in
    // SetBusy and would otherwise deadlock with this one.
    ending.splice(ending.end(), connections_);
  }
  for (Connection& connection : ending) {
    connection.thread.join();
    ::close(connection.socket);
  }
}

void ConnectionServer::Stop() {
  // Only the first call does the work; later ones return at once.
  if (stopping_.exchange(true)) return;
  svr_sock_ = INVALID_SOCKET;
  const std::lock_guard lock(connectionsMutex_);
  if (listenSocket_ >= 0) ::shutdown(listenSocket_, SHUT_RDWR);
  for (Connection& connection : connections_) ::shutdown(connection.socket, SHUT_RDWR);
}

// New connections are appended, so the first one not busy is the oldest. Those already closing are
// not counted, though their threads may still run: with a cap of 64, 64 open and one idle, that
// one is shut down and the newcomer fits. If all 64 are busy, the newcomer is refused.
bool ConnectionServer::MakeRoom() {
  std::size_t open = 0;
  Connection* oldestIdle = nullptr;
  for (Connection& connection : connections_) {
    if (connection.closing) continue;
    ++open;
    if (oldestIdle == nullptr && !connection.busy) oldestIdle = &connection;
  }
  if (open < limits_.maxConnections) return true;
  if (oldestIdle == nullptr) return false;
  oldestIdle->closing = true;
  ::shutdown(oldestIdle->socket, SHUT_RDWR);
  return true;
}

void ConnectionServer::ReapEnded() {
  std::list<Connection> ended;
  {
    const std::lock_guard lock(connectionsMutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      // Taken before the splice, after which the iterator would walk the other list.
      const auto next = std::next(it);
      if (it->done) ended.splice(ended.end(), connections_, it);
      it = next;
    }
  }
  for (Connection& connection : ended) {
    connection.thread.join();
    ::close(connection.socket);
  }
}

void ConnectionServer::SetBusy(Connection& connection, bool busy) {
  const std::lock_guard lock(connectionsMutex_);
  connection.busy = busy;
}

void ConnectionServer::ServeConnection(Connection& connection) {
  DeadlineStream stream(connection.socket, limits_.writeTimeout);
  for (std::size_t served = 0; served < limits_.maxRequestsPerConnection && !stopping_; ++served) {
    // Bytes of a following request may already sit in the stream's buffer, where poll on the
    // socket would not see them.
    if (!stream.HasBuffered() && !WaitFor(connection.socket, POLLIN, limits_.idleTimeout)) break;
    // One deadline covers the whole request, so a client sending a byte at a time cannot extend
    // it.
    stream.SetDeadline(Clock::now() + limits_.requestTimeout);
    bool closed = false;
    bool closeAfter = served + 1 == limits_.maxRequestsPerConnection;
    // A request refused before its body was read leaves the body on the connection: a
    // connection that carried a body takes no further request.
    const auto setUp = [this, &connection, &closeAfter](httplib::Request& request) {
      // Runs once the headers are parsed; until then the connection counts as idle and MakeRoom
      // may close it.
      SetBusy(connection, true);
      if (request.has_header("Content-Length") || request.has_header("Transfer-Encoding")) {
        closeAfter = true;
        request.set_header("Connection", "close");
      }
    };
    const bool answered = process_request(stream, closeAfter, closed, setUp);
    SetBusy(connection, false);
    if (!answered || closed || closeAfter) break;
  }
  ::shutdown(connection.socket, SHUT_RDWR);
  // Set last, since ReapEnded joins the thread as soon as it sees this and should not be held up
  // by it.
  connection.done = true;
}

}  // namespace merrow::sim::cockpit
