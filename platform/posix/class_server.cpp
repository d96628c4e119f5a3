/*
 * Answers a window class's messages over a Unix socket, on one thread that polls a wake-up pipe,
 * the listening socket and the clients. Start makes the pipe and the thread; Stop writes to the
 * pipe and joins. A client's bytes gather in its input, whole frames with the served message go to
 * the handler, and replies gather in its output until the socket takes them. The connections live
 * on Run's stack, so no lock guards them.
 */
#include "platform/posix/class_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "platform/posix/frame.h"
#include "platform/posix/peer_user.h"
#include "platform/posix/unix_socket.h"

namespace merrow::platform::posix {
namespace {

// How long accepting pauses when the process has run out of descriptors.
constexpr int kAcceptPauseMs = 100;
// Bounds one read, not one frame: a longer frame gathers in the connection's input over several
// reads.
constexpr std::size_t kReceiveChunkBytes = 4096;

}  // namespace

ClassServer::ClassServer(std::string className, std::string socketPath, OwnedFd listenFd,
                         std::uint32_t message, IpcHandler handler, std::uint64_t instanceId,
                         IpcServer::RefusalLog refusalLog)
    : className_(std::move(className)),
      socketPath_(std::move(socketPath)),
      listenFd_(std::move(listenFd)),
      message_(message),
      handler_(std::move(handler)),
      greeting_(EncodeGreeting(instanceId)),
      refusalLog_(std::move(refusalLog)) {}

ClassServer::~ClassServer() {
  // The thread uses the members, so it must have ended before they are destroyed after this body.
  Stop();
  unlink(socketPath_.c_str());
}

void ClassServer::Start() {
  int wakeFds[2] = {-1, -1};
  if (pipe(wakeFds) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot make its wake-up pipe");
  }
  wakeReadFd_.Reset(wakeFds[0]);
  wakeWriteFd_.Reset(wakeFds[1]);
  fcntl(wakeReadFd_.get(), F_SETFD, FD_CLOEXEC);
  fcntl(wakeWriteFd_.get(), F_SETFD, FD_CLOEXEC);
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error& failure) {
    // The error code is kept and the text says which step failed. thread_ stays unjoinable, so a
    // later Stop returns at once.
    throw std::system_error(failure.code(), "cannot start its thread");
  }
}

void ClassServer::Stop() {
  if (!thread_.joinable()) return;
  const char wake = 1;
  // A signal can interrupt the write before the byte is out, and without the byte the join would
  // wait for a thread asleep in poll.
  while (write(wakeWriteFd_.get(), &wake, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
}

void ClassServer::Run() {
  std::vector<Connection> connections;
  std::vector<pollfd> waiting;
  auto acceptPausedUntil = std::chrono::steady_clock::time_point::min();
  for (;;) {
    const bool acceptPaused = std::chrono::steady_clock::now() < acceptPausedUntil;
    waiting.clear();
    waiting.push_back({wakeReadFd_.get(), POLLIN, 0});
    // poll ignores a negative descriptor and sets its revents to 0, so a pause keeps the slot and
    // the clients still start at index 2.
    waiting.push_back({acceptPaused ? -1 : listenFd_.get(), POLLIN, 0});
    // A connection with a reply still to write is not read from until the reply is out.
    for (const Connection& connection : connections) {
      const short events = connection.output.empty() ? POLLIN : POLLOUT;
      waiting.push_back({connection.fd.get(), events, 0});
    }
    // During a pause the wait is limited, because no event would tell the thread that it may
    // accept again.
    const int ready = poll(waiting.data(), static_cast<nfds_t>(waiting.size()),
                           acceptPaused ? kAcceptPauseMs : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (waiting[0].revents != 0) break;

    // waiting[i + 2] matches connections[i] only while the vector is unchanged. So a closed
    // connection just loses its descriptor here, is erased after the loop, and new ones are
    // accepted last.
    for (std::size_t i = 0; i < connections.size(); ++i) {
      if (waiting[i + 2].revents == 0) continue;
      Connection& connection = connections[i];
      const bool keep = connection.output.empty() ? ReadAndAnswer(connection) : Flush(connection);
      if (!keep) connection.fd.Reset();
    }
    std::erase_if(connections, [](const Connection& c) { return !c.fd.valid(); });

    if (waiting[1].revents != 0 && !AcceptAll(connections)) {
      acceptPausedUntil =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcceptPauseMs);
    }
  }
}

bool ClassServer::AcceptAll(std::vector<Connection>& connections) {
  for (;;) {
    OwnedFd fd(accept(listenFd_.get(), nullptr, nullptr));
    if (fd.valid()) {
      // Only our own user's processes are served: another user's could read and change
      // the simulator as if it were ours.
      const std::string refusal = PeerRefusal(fd.get());
      if (!refusal.empty() && refusalLog_) {
        refusalLog_("a client of window class \"" + className_ + "\": " + refusal);
      }
      if (refusal.empty() && PrepareSocket(fd.get())) {
        // With the greeting as pending output, Run waits to write first, so the client is greeted
        // before any of its frames is read.
        connections.push_back({std::move(fd), {}, greeting_});
      }
      continue;
    }
    // This client gave up while queued, or a signal came in; the next one may be fine.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    // The client stays queued, so poll would report the listening socket again at once and Run
    // would spin without its pause.
    return false;
  }
}

bool ClassServer::ReadAndAnswer(Connection& connection) {
  std::uint8_t chunk[kReceiveChunkBytes];
  const ssize_t count = recv(connection.fd.get(), chunk, sizeof chunk, 0);
  if (count == 0) return false;
  if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  connection.input.insert(connection.input.end(), chunk, chunk + count);

  // One read may bring several frames or part of one. If 100 bytes held two frames of 40, consumed
  // would end at 80 and the last 20 bytes would wait in input for the next read.
  std::size_t consumed = 0;
  for (;;) {
    MessageFrame frame;
    std::size_t frameBytes = 0;
    const FrameStatus status = DecodeFrame(connection.input.data() + consumed,
                                           connection.input.size() - consumed, frame, frameBytes);
    if (status == FrameStatus::kMalformed) {
      // The frames before it are answered all the same.
      Flush(connection);
      return false;
    }
    if (status == FrameStatus::kIncomplete) break;
    consumed += frameBytes;
    // A frame with another message id skips the handler but is still answered, with 0, so that
    // each decoded frame gets one reply, in order.
    std::uintptr_t reply = 0;
    if (frame.message == message_) {
      IpcRequest request;
      request.message = frame.message;
      request.wParam = static_cast<std::uintptr_t>(frame.wParam);
      request.lParam = static_cast<std::intptr_t>(frame.lParam);
      request.atomName = std::move(frame.atomName);
      reply = handler_(request);
    }
    const std::vector<std::uint8_t> replyBytes = EncodeReply(reply);
    connection.output.insert(connection.output.end(), replyBytes.begin(), replyBytes.end());
  }
  connection.input.erase(connection.input.begin(),
                         connection.input.begin() + static_cast<std::ptrdiff_t>(consumed));
  return Flush(connection);
}

// Sends as much as the socket takes. When it would block, the result is still true: the rest stays
// in output and Run waits for POLLOUT before it calls again.
bool ClassServer::Flush(Connection& connection) {
  while (!connection.output.empty()) {
    const ssize_t count =
        send(connection.fd.get(), connection.output.data(), connection.output.size(), kSendFlags);
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    connection.output.erase(connection.output.begin(),
                            connection.output.begin() + static_cast<std::ptrdiff_t>(count));
  }
  return true;
}

}  // namespace merrow::platform::posix
