#pragma once
// The cockpit's HTTP server with its connections under its own hand: the HTTP library parses
// and answers each request, while this class accepts the connections, gives each a thread of
// its own (so a stream or a slow client ties up no one else's), keeps at most a cap of them
// open (a new one closes the oldest that is idle or still sending its request, so a flood of
// idle connections does not lock the page out), drops a client whose request does not arrive
// in time or who takes no answer, and on Stop closes every connection instead of waiting.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace merrow::sim::cockpit {

struct ConnectionLimits {
  std::size_t maxConnections = 64;
  std::chrono::milliseconds requestTimeout{5000};  // the request line, headers and body
  std::chrono::milliseconds idleTimeout{5000};     // between the requests of a connection
  std::chrono::milliseconds writeTimeout{5000};    // for each write the client does not take
  std::size_t maxRequestsPerConnection = 100;
};

class ConnectionServer : public httplib::Server {
 public:
  explicit ConnectionServer(ConnectionLimits limits);
  ~ConnectionServer() override;

  // Binds the numeric address and port (0: any free one); the port bound. Throws
  // std::runtime_error when it cannot.
  std::uint16_t Bind(const std::string& host, std::uint16_t port);
  // Accepts and serves until Stop; returns once every connection has ended.
  void Serve();
  // From any thread: no more connections, and every open one closed.
  void Stop();

 private:
  struct Connection {
    int socket = -1;
    std::thread thread;
    std::atomic<bool> done{false};
    bool busy = false;     // answering a request whose head has arrived; under the mutex
    bool closing = false;  // shut down, its thread ending; under the mutex
  };

  void ServeConnection(Connection& connection);
  void ReapEnded();
  // Under the mutex: whether a new connection fits, closing the oldest idle one if need be.
  bool MakeRoom();
  void SetBusy(Connection& connection, bool busy);

  const ConnectionLimits limits_;
  int listenSocket_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex connectionsMutex_;  // guards connections_' sockets against Stop
  std::list<Connection> connections_;
};

}  // namespace merrow::sim::cockpit
