/*
 * Runs the HTTP side on libmicrohttpd, with a thread for each connection, and hands complete
 * requests to HttpRoutes. The library calls back for a new connection, the request line, the head,
 * each piece of body and the end of the request; Callbacks turns these into an Exchange for the
 * request and a Connection for its socket. A separate watch thread cuts connections that take too
 * long to send a request. The list of connections is shared by these threads under
 * connectionsMutex_. Listen must come before Serve, and Stop undoes both.
 */
#include "sim/cockpit/http_server.h"

#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <stdexcept>

namespace merrow::sim::cockpit {
namespace {

using Clock = std::chrono::steady_clock;

// How often the deadline watch looks: a request may take this much longer than its bound.
constexpr auto kWatchPeriod = std::chrono::milliseconds(100);
// What the library may hold of a connection: its read buffer (the head), the parsed headers
// and the answer's head; a head of maxHeadBytes fits, a larger one is refused here.
constexpr std::size_t kConnectionMemoryBytes = 32 * 1024;
constexpr std::size_t kStreamBlockBytes = 16 * 1024;

// Ignores case, as HTTP header names do. The lengths are compared first, so a mere prefix does not
// match and the views need no terminating zero.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A listening socket on the numeric address; -1 when it cannot be made.
int ListeningSocket(const std::string& host, std::uint16_t port, int& family) {
  // The numeric flags make getaddrinfo refuse host names, so no name lookup takes place.
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
    return -1;
  }
  const int socket = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
  const int yes = 1;
  // Each step runs only if the one before it succeeded, and the address option has to be set
  // before bind to have an effect on it.
  const bool listening =
      socket >= 0 && ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
      ::bind(socket, found->ai_addr, found->ai_addrlen) == 0 && ::listen(socket, 128) == 0;
  family = found->ai_family;
  ::freeaddrinfo(found);
  if (!listening && socket >= 0) ::close(socket);
  return listening ? socket : -1;
}

// Tells which port the system picked when port 0 was asked for. It returns 0 on failure, which
// Listen treats as an error.
std::uint16_t PortOf(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

// Called once for each header line. Repeated names are kept as separate entries, which HeaderCount
// relies on.
MHD_Result CollectHeader(void* headers, MHD_ValueKind, const char* name, const char* value) {
  static_cast<HttpHeaders*>(headers)->emplace_back(name, value == nullptr ? "" : value);
  return MHD_YES;
}

// A stream's answer as the library reads it: whatever the stream gave that did not fit yet.
struct StreamReader {
  // Owned here, so deleting the reader also ends the stream.
  std::unique_ptr<HttpStream> stream;
  std::string pending;
  // How much of pending the library has already taken.
  std::size_t sent = 0;

  // Asks the stream for more only when pending is used up. With 20000 bytes pending and room for
  // 16384, one call gives 16384 and the next the remaining 3616.
  static ssize_t Read(void* self, std::uint64_t, char* into, std::size_t most) {
    auto& reader = *static_cast<StreamReader*>(self);
    try {
      // Loops because Next may succeed without adding bytes; the library is then not handed an
      // empty read.
      while (reader.sent == reader.pending.size()) {
        reader.pending.clear();
        reader.sent = 0;
        if (!reader.stream->Next(reader.pending)) return MHD_CONTENT_READER_END_OF_STREAM;
      }
    } catch (const std::exception&) {
      // An exception must not travel through the library's C code, so it becomes an error that
      // ends the answer.
      return MHD_CONTENT_READER_END_WITH_ERROR;
    }
    const std::size_t taken = std::min(most, reader.pending.size() - reader.sent);
    reader.pending.copy(into, taken, reader.sent);
    reader.sent += taken;
    return static_cast<ssize_t>(taken);
  }
  // Called by the library when it lets go of the response, whether the stream ended or the client
  // left.
  static void Free(void* self) { delete static_cast<StreamReader*>(self); }
};

}  // namespace

// Gives the first header of that name, as a view into this request; an empty value is still
// distinct from an absent header.
std::optional<std::string_view> HttpRequest::Header(std::string_view name) const {
  for (const auto& [headerName, value] : headers) {
    if (SameName(headerName, name)) return std::string_view(value);
  }
  return std::nullopt;
}

std::size_t HttpRequest::HeaderCount(std::string_view name) const {
  std::size_t count = 0;
  for (const auto& header : headers)
    if (SameName(header.first, name)) ++count;
  return count;
}

// One connection as the server follows it. The socket is a duplicate of the library's, so
// that the watch can shut it down without racing the library's close of its own.
struct HttpServer::Connection {
  MHD_Connection* connection = nullptr;
  // Closed by Closed or Stop, separately from the library's own descriptor.
  int socket = -1;
  // Under the server's mutex:
  bool waiting = true;  // for a request's head or body, since waitingSince
  // Restarted by MarkWaiting, not by arriving bytes, so sending slowly does not extend the time.
  Clock::time_point waitingSince;
  // Set once a request has carried the secret and kept for the life of the connection; such a
  // connection is exempt from the cap on keyless ones.
  bool keyHolder = false;
  // Already shut down but still listed until the library reports it closed.
  bool cut = false;
  // The connection's own thread only: the request line's target of the request being read.
  std::string target;
};

// One request from its head on.
struct HttpServer::Exchange {
  HttpRequest request;
  // Set once an answer is decided, so that later calls for the same request do not answer twice.
  bool answered = false;
};

// The functions the library calls through plain C pointers; self is the HttpServer given to it in
// Serve.
struct HttpServer::Callbacks {
  // The pointer NoteConnection stored for this socket, or null when there is none.
  static Connection* ConnectionOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info == nullptr ? nullptr : static_cast<Connection*>(info->socket_context);
  }

  static void NoteConnection(void* self, MHD_Connection* connection, void** socketContext,
                             MHD_ConnectionNotificationCode code) {
    auto& server = *static_cast<HttpServer*>(self);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      auto followed = std::make_unique<Connection>();
      followed->connection = connection;
      const MHD_ConnectionInfo* info =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      // shutdown acts on the socket itself, so calling it on the duplicate also ends the library's
      // connection, while the duplicate's number cannot be reused until this server closes it.
      if (info != nullptr) followed->socket = ::fcntl(info->connect_fd, F_DUPFD_CLOEXEC, 0);
      *socketContext = followed.get();
      server.Started(std::move(followed));
    } else if (*socketContext != nullptr) {
      server.Closed(*static_cast<Connection*>(*socketContext));
      *socketContext = nullptr;
    }
  }

  // Keeps the target with its query, which the path given to Access lacks. The returned null
  // becomes the first value of Access's state, by which Access recognises a new request.
  static void* NoteRequestLine(void*, const char* target, MHD_Connection* connection) {
    if (Connection* followed = ConnectionOf(connection)) followed->target = target;
    return nullptr;
  }

  // Runs when a request ends, however it ends. It frees the Exchange made in Access and starts the
  // clock for the next request on the same connection.
  static void NoteCompleted(void* self, MHD_Connection* connection, void** exchange,
                            MHD_RequestTerminationCode) {
    delete static_cast<Exchange*>(*exchange);
    *exchange = nullptr;
    if (Connection* followed = ConnectionOf(connection)) {
      static_cast<HttpServer*>(self)->MarkWaiting(*followed, true);
    }
  }

  static MHD_Result Queue(MHD_Connection* connection, HttpAnswer answer) {
    MHD_Response* response = nullptr;
    if (answer.stream) {
      auto reader = std::make_unique<StreamReader>();
      reader->stream = std::move(answer.stream);
      response =
          MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, kStreamBlockBytes,
                                            &StreamReader::Read, reader.get(), &StreamReader::Free);
      // Once the response exists the library frees the reader through Free; until then the
      // unique_ptr does.
      if (response != nullptr) reader.release();
    } else {
      // The copy is needed because answer is gone when this function returns, while the library
      // may still be sending.
      response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(),
                                                 MHD_RESPMEM_MUST_COPY);
    }
    if (response == nullptr) return MHD_NO;
    if (!answer.contentType.empty()) {
      MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
    }
    for (const auto& [name, value] : answer.headers) {
      MHD_add_response_header(response, name.c_str(), value.c_str());
    }
    // An error may be answered before the request's body has been read, so the connection is not
    // reused for another request.
    if (answer.status >= 400) {
      MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    }
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    // Drops only this function's reference; a queued response lives on until the library has sent
    // it.
    MHD_destroy_response(response);
    return queued;
  }

  static MHD_Result Refuse(MHD_Connection* connection, int status, const char* text) {
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = "text/plain";
    answer.body = text;
    return Queue(connection, std::move(answer));
  }

  // Why the head is refused by the server's own bounds: a status and its text, else status 0.
  static std::pair<int, const char*> HeadRefusal(const HttpServer& server,
                                                 MHD_Connection* connection,
                                                 const HttpRequest& head) {
    const HttpLimits& limits = server.limits_;
    const MHD_ConnectionInfo* size =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    // Both the number of header lines and their total size are bounded, since many short lines
    // could stay under the size alone.
    if (head.headers.size() > limits.maxHeaderLines ||
        (size != nullptr && size->header_size > limits.maxHeadBytes)) {
      return {431, "the request's head is larger than any the page sends"};
    }
    // Header gives only the first of several, so repeats have to be caught by counting.
    if (head.HeaderCount("Host") > 1 || head.HeaderCount("Content-Length") > 1 ||
        head.HeaderCount("Transfer-Encoding") > 1) {
      return {400, "a header that may come once comes more than once"};
    }
    const std::optional<std::string_view> length = head.Header("Content-Length");
    const std::optional<std::string_view> coding = head.Header("Transfer-Encoding");
    // The two would give different answers to where the body ends.
    if (length && coding) return {400, "a body with both a length and a transfer coding"};
    if (coding && !SameName(*coding, "chunked")) return {400, "a transfer coding not chunked"};
    if (head.Header("Content-Encoding")) return {415, "a body is never encoded"};
    if (length) {
      std::uint64_t bytes = 0;
      const auto [end, error] =
          std::from_chars(length->data(), length->data() + length->size(), bytes);
      // The whole value must be digits: "12x" stops early, while an empty value, "-1" or a number
      // too large for 64 bits fails outright.
      if (error != std::errc() || end != length->data() + length->size()) {
        return {400, "a malformed Content-Length"};
      }
      // Refuses by the announced length before any body arrives. A chunked body announces none, so
      // Access counts it as it comes.
      if (bytes > limits.maxBodyBytes) return {413, "the body is larger than any the page sends"};
    }
    return {0, nullptr};
  }

  // Called several times for one request: first with the head, then for each piece of body, and at
  // last with no data, when the request is complete and can be served.
  static MHD_Result Access(void* self, MHD_Connection* connection, const char* path,
                           const char* method, const char*, const char* uploadData,
                           std::size_t* uploadSize, void** state) {
    auto& server = *static_cast<HttpServer*>(self);
    Connection* followed = ConnectionOf(connection);
    // Without a followed connection neither the target nor the deadline is known, so the library
    // is told to drop it.
    if (followed == nullptr) return MHD_NO;
    auto* exchange = static_cast<Exchange*>(*state);
    if (exchange == nullptr) {
      exchange = new Exchange;
      *state = exchange;
      HttpRequest& head = exchange->request;
      head.method = method;
      head.path = path;
      head.target = followed->target;
      MHD_get_connection_values(connection, MHD_HEADER_KIND, &CollectHeader, &head.headers);
      const auto [status, text] = HeadRefusal(server, connection, head);
      if (status != 0) {
        exchange->answered = true;
        return Refuse(connection, status, text);
      }
      bool carriesKey = false;
      std::optional<HttpAnswer> refusal;
      try {
        refusal = server.routes_.Admit(head, carriesKey);
      } catch (const std::exception&) {
        exchange->answered = true;
        return Refuse(connection, 500, "unexpected failure");
      }
      // Done even when the request is refused for another reason, as the key alone decides whether
      // the connection counts as keyless.
      if (carriesKey) server.MarkKeyHolder(*followed);
      if (refusal) {
        exchange->answered = true;
        return Queue(connection, std::move(*refusal));
      }
      // Yes without a queued answer asks the library to go on and read the body.
      return MHD_YES;
    }
    if (*uploadSize > 0) {
      // Counted as it arrives: a body that grows past the bound ends its connection here.
      if (exchange->answered ||
          exchange->request.body.size() + *uploadSize > server.limits_.maxBodyBytes) {
        return MHD_NO;
      }
      // The size is set to zero afterwards to tell the library that the whole piece was taken.
      exchange->request.body.append(uploadData, *uploadSize);
      *uploadSize = 0;
      return MHD_YES;
    }
    if (exchange->answered) return MHD_YES;
    exchange->answered = true;
    // Stops the deadline before the route runs, because a route may wait for a lock and a stream
    // may last for as long as its page is open.
    server.MarkWaiting(*followed, false);
    try {
      return Queue(connection, server.routes_.Serve(exchange->request));
    } catch (const std::exception&) {
      return Refuse(connection, 500, "unexpected failure");
    }
  }
};

HttpServer::HttpServer(HttpLimits limits, HttpRoutes& routes) : limits_(limits), routes_(routes) {}

HttpServer::~HttpServer() {
  Stop();
}

// Only binds; connections are accepted once Serve has run. A port of 0 back from PortOf counts as
// failure, and the socket is closed before throwing.
std::uint16_t HttpServer::Listen(const std::string& host, std::uint16_t port) {
  int family = AF_UNSPEC;
  const int socket = ListeningSocket(host, port, family);
  const std::uint16_t bound = socket < 0 ? 0 : PortOf(socket);
  if (bound == 0) {
    if (socket >= 0) ::close(socket);
    throw std::runtime_error("cannot listen on " + host + " port " + std::to_string(port));
  }
  listenSocket_ = socket;
  ipv6_ = family == AF_INET6;
  return bound;
}

void HttpServer::Serve() {
  unsigned flags =
      MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_USE_ITC;
  // The flag has to match the family of the socket the library is given.
  if (ipv6_) flags |= MHD_USE_IPv6;
  daemon_ = MHD_start_daemon(
      flags, 0, nullptr, nullptr, &Callbacks::Access, this, MHD_OPTION_LISTEN_SOCKET, listenSocket_,
      MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(limits_.maxConnections),
      MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(limits_.writeTimeout.count()),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemoryBytes, MHD_OPTION_STRICT_FOR_CLIENT, 1,
      MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::NoteConnection, this, MHD_OPTION_URI_LOG_CALLBACK,
      &Callbacks::NoteRequestLine, this, MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::NoteCompleted,
      this, MHD_OPTION_END);
  // listenSocket_ is still set at this point, so Stop closes it after a failed start.
  if (daemon_ == nullptr) throw std::runtime_error("cannot serve the page");
  // The library closes the socket it was given when it stops.
  listenSocket_ = -1;
  // Started last, so a failure above leaves no watch thread running.
  watch_ = std::thread([this] { WatchDeadlines(); });
}

// The daemon goes first, while the list its closing callbacks change still exists, and without the
// mutex held, since those callbacks take it. A second call finds no daemon, no thread to join and
// an empty list.
void HttpServer::Stop() {
  if (daemon_ != nullptr) {
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
  }
  {
    const std::lock_guard lock(connectionsMutex_);
    // Set under the mutex so that the watch cannot miss the notification between checking the flag
    // and going to sleep.
    stopping_ = true;
  }
  stopWatch_.notify_all();
  if (watch_.joinable()) watch_.join();
  if (listenSocket_ >= 0) ::close(listenSocket_);
  listenSocket_ = -1;
  for (const std::unique_ptr<Connection>& connection : connections_) {
    if (connection->socket >= 0) ::close(connection->socket);
  }
  connections_.clear();
}

// Admits the new connection and cuts the oldest keyless one if there are now too many. With a cap
// of 4 and four keyless ones open, the count reaches 5 and the first of them is shut down.
void HttpServer::Started(std::unique_ptr<Connection> connection) {
  const std::lock_guard lock(connectionsMutex_);
  connection->waitingSince = Clock::now();
  // Starts at 1 for the new connection, which has sent nothing yet and so counts as keyless.
  std::size_t keyless = 1;
  Connection* oldestKeyless = nullptr;
  for (const std::unique_ptr<Connection>& open : connections_) {
    if (open->keyHolder || open->cut) continue;
    ++keyless;
    // New connections are added at the back, so the first keyless one met is the oldest.
    if (oldestKeyless == nullptr) oldestKeyless = open.get();
  }
  if (keyless > limits_.maxKeylessConnections && oldestKeyless != nullptr) {
    // Marked so that it no longer counts towards the cap and the watch leaves it alone. Its entry
    // stays until Closed removes it, because the library still holds the pointer.
    oldestKeyless->cut = true;
    ::shutdown(oldestKeyless->socket, SHUT_RDWR);
  }
  connections_.push_back(std::move(connection));
}

void HttpServer::Closed(Connection& connection) {
  const std::lock_guard lock(connectionsMutex_);
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->get() != &connection) continue;
    if (connection.socket >= 0) ::close(connection.socket);
    // Destroys the Connection, so the reference passed in must not be used after this.
    connections_.erase(it);
    return;
  }
}

// Restarts the clock in both directions; the time matters only while waiting is true.
void HttpServer::MarkWaiting(Connection& connection, bool waiting) {
  const std::lock_guard lock(connectionsMutex_);
  connection.waiting = waiting;
  connection.waitingSince = Clock::now();
}

void HttpServer::MarkKeyHolder(Connection& connection) {
  const std::lock_guard lock(connectionsMutex_);
  connection.keyHolder = true;
}

void HttpServer::WatchDeadlines() {
  std::unique_lock lock(connectionsMutex_);
  // wait_for gives up the mutex while it sleeps and holds it again during the scan, so no
  // connection can be removed while the loop looks at it.
  while (!stopWatch_.wait_for(lock, kWatchPeriod, [this] { return stopping_; })) {
    const Clock::time_point now = Clock::now();
    for (const std::unique_ptr<Connection>& connection : connections_) {
      // A connection whose request is being answered has no deadline here, however long the answer
      // takes.
      if (!connection->waiting || connection->cut) continue;
      if (now - connection->waitingSince < limits_.requestTimeout) continue;
      // Only shuts the socket down; the library then notices the end and calls back to have the
      // connection removed.
      connection->cut = true;
      ::shutdown(connection->socket, SHUT_RDWR);
    }
  }
}

}  // namespace merrow::sim::cockpit
