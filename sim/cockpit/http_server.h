#pragma once
// The cockpit's HTTP server: libmicrohttpd parses and answers, one thread per connection, and
// this class sets every bound once (HttpLimits) and adds what the library leaves to its user:
//   - a request's head and body must arrive within requestTimeout of the moment the connection
//     waits for it (opened, or its previous answer sent), which is at or before its first byte,
//     however fast or slow the bytes come; an idle connection is closed at the same moment;
//   - a write the client does not take for writeTimeout ends the connection (the library's
//     time-out, which counts from the last byte that moved);
//   - the head is at most maxHeadBytes and maxHeaderLines, a body at most maxBodyBytes counted
//     as it arrives (chunked too), and any Content-Encoding is refused (415); a duplicated
//     Host, Content-Length or Transfer-Encoding, a Content-Length beside a Transfer-Encoding
//     and a transfer coding other than chunked are a 400;
//   - a range is never honoured: every answer is whole;
//   - every answer of status 400 or more closes its connection;
//   - at most maxConnections connections, and at most maxKeylessConnections of those that
//     have not carried the run's key: a new one closes the oldest key-less one to make room,
//     never one that carried the key. A connection whose thread cannot start is refused.
//
// Stop, in this order: the library stops accepting, closes every connection and joins each
// connection's thread (a stream's reader must return within its own wait for this to end);
// then the deadline watch ends. When Stop returns no route runs and none will; the routes and
// whatever they use may go.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

namespace merrow::sim::cockpit {

struct HttpLimits {
  std::size_t maxConnections = 64;
  std::size_t maxKeylessConnections = 16;
  std::size_t maxHeadBytes = 8192;
  std::size_t maxHeaderLines = 64;
  std::size_t maxBodyBytes = 4096;
  std::chrono::milliseconds requestTimeout{5000};
  std::chrono::seconds writeTimeout{5};
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;
  std::string path;    // decoded, without the query
  std::string target;  // as the request line gave it, with its query
  HttpHeaders headers;
  std::string body;  // empty at Admit

  // The header's value; nullopt when missing. Names ignore case.
  std::optional<std::string_view> Header(std::string_view name) const;
  std::size_t HeaderCount(std::string_view name) const;
};

// A response whose body is written as it comes (chunked): Next puts the next bytes into
// `bytes`, waiting for them if need be but never longer than a moment, so that Stop is not
// held up; false ends the answer. It runs on the connection's thread.
class HttpStream {
 public:
  virtual ~HttpStream() = default;
  virtual bool Next(std::string& bytes) = 0;
};

struct HttpAnswer {
  int status = 200;
  std::string contentType;
  std::string body;
  HttpHeaders headers;
  std::unique_ptr<HttpStream> stream;  // set: the body is the stream's, not `body`
};

class HttpRoutes {
 public:
  virtual ~HttpRoutes() = default;
  // At the request's head, before its body is read: a refusal, or nullopt to read the body and
  // Serve it. Sets carriesKey when the request carries the run's key.
  virtual std::optional<HttpAnswer> Admit(const HttpRequest& head, bool& carriesKey) = 0;
  // The request with its body. May throw; the client then gets a 500.
  virtual HttpAnswer Serve(const HttpRequest& request) = 0;
};

class HttpServer {
 public:
  HttpServer(HttpLimits limits, HttpRoutes& routes);
  ~HttpServer();  // Stop
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the numeric address and port (0: any free one); the port bound. Throws
  // std::runtime_error when it cannot.
  std::uint16_t Listen(const std::string& host, std::uint16_t port);
  // After Listen: serves from threads of its own. Throws std::runtime_error when it cannot.
  void Serve();
  // See above; safe to call more than once, and before Serve.
  void Stop();

  const HttpLimits& limits() const { return limits_; }

 private:
  struct Connection;
  struct Exchange;
  struct Callbacks;
  friend struct Callbacks;

  void Started(std::unique_ptr<Connection> connection);
  void Closed(Connection& connection);
  void MarkWaiting(Connection& connection, bool waiting);
  void MarkKeyHolder(Connection& connection);
  void WatchDeadlines();

  const HttpLimits limits_;
  HttpRoutes& routes_;
  int listenSocket_ = -1;
  bool ipv6_ = false;
  MHD_Daemon* daemon_ = nullptr;

  std::mutex connectionsMutex_;  // guards what follows; no route runs under it
  std::condition_variable stopWatch_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Connection>> connections_;  // the oldest first
  std::thread watch_;
};

}  // namespace merrow::sim::cockpit
