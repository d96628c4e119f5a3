/*
 * Checks that the server's Stop waits for whatever its routes are still doing, using real loopback
 * connections. One client holds an endless stream and another a slow request; the test waits on
 * atomic flags until both are running before it calls Stop. Those flags are set on the server's
 * connection threads and read on the test's thread, so they show whether the work had ended when
 * Stop returned.
 */
#include "sim/cockpit/http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace merrow::sim::cockpit {
namespace {

using namespace std::chrono_literals;

// Polls for the condition within a generous bound.
template <typename Condition>
bool Eventually(Condition condition) {
  // The condition is tried before the clock is read, so it runs at least once, and one that holds
  // already costs no sleep.
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

int Connect(std::uint16_t port) {
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(client);
    return -1;
  }
  return client;
}

void Get(int client, const char* path) {
  const std::string request = std::string("GET ") + path + " HTTP/1.1\r\nHost: here\r\n\r\n";
  // MSG_NOSIGNAL turns a connection closed by the peer into a failed send instead of a SIGPIPE
  // that would end the test process. ASSERT_EQ needs a void function and leaves only Get.
  ASSERT_EQ(::send(client, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
}

// Routes that tell what runs: /slow takes a while to answer, /stream never ends by itself.
class WatchedRoutes : public HttpRoutes {
 public:
  std::atomic<bool> slowStarted{false};
  std::atomic<bool> slowEnded{false};
  std::atomic<int> streamsOpen{0};

  std::optional<HttpAnswer> Admit(const HttpRequest&, bool&) override { return std::nullopt; }

  HttpAnswer Serve(const HttpRequest& request) override {
    HttpAnswer answer;
    if (request.path == "/slow") {
      slowStarted = true;
      // Long enough for Stop to be called while this route is still running, since slowStarted is
      // set before the sleep and slowEnded after it.
      std::this_thread::sleep_for(300ms);
      slowEnded = true;
    } else if (request.path == "/stream") {
      answer.stream = std::make_unique<Stream>(*this);
    }
    return answer;
  }

 private:
  class Stream : public HttpStream {
   public:
    explicit Stream(WatchedRoutes& routes) : routes_(routes) { ++routes_.streamsOpen; }
    ~Stream() override { --routes_.streamsOpen; }
    bool Next(std::string& bytes) override {
      std::this_thread::sleep_for(50ms);
      bytes = "tick\n";
      // With no end of its own, the stream ends only through the server; the 50 ms sleep keeps
      // each wait short, so Stop can join its thread.
      return true;
    }

   private:
    WatchedRoutes& routes_;
  };
};

TEST(HttpServerTest, StopReturnsOnlyOnceEveryRouteAndStreamHasEnded) {
  WatchedRoutes routes;
  HttpServer server(HttpLimits{}, routes);
  const std::uint16_t port = server.Listen("127.0.0.1", 0);
  server.Serve();
  const int streaming = Connect(port);
  const int slow = Connect(port);
  ASSERT_GE(streaming, 0);
  ASSERT_GE(slow, 0);
  Get(streaming, "/stream");
  ASSERT_TRUE(Eventually([&] { return routes.streamsOpen == 1; }));
  Get(slow, "/slow");
  ASSERT_TRUE(Eventually([&] { return routes.slowStarted.load(); }));

  server.Stop();
  EXPECT_TRUE(routes.slowEnded);
  EXPECT_EQ(routes.streamsOpen, 0);
  // Nothing listens any more.
  const int late = Connect(port);
  EXPECT_LT(late, 0);
  if (late >= 0) ::close(late);
  server.Stop();
  ::close(streaming);
  ::close(slow);
}

}  // namespace
}  // namespace merrow::sim::cockpit
