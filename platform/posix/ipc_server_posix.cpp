/*
 * Serves window classes to other processes over Unix sockets, and opens the shared memory objects
 * that clients name. Serve checks the class name, prepares the runtime folder, frees and binds the
 * socket path, then hands the descriptors to a ClassServer whose own thread polls, accepts,
 * decodes frames, calls the handler and writes replies in order. Each accepted peer must run as
 * our effective user and is sent a greeting before its requests are read. Stopping goes through a
 * pipe that wakes the poll, after which the thread is joined and only then are its descriptors
 * closed.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/cp1252.h"
#include "platform/ipc_server.h"
#include "platform/posix/frame.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/runtime_dir.h"
#include "platform/posix/unix_socket.h"

namespace merrow::platform {

namespace {

// Time limit given to the connection attempt that TakeSocketPath makes on the calling thread, so a
// busy socket can hold Serve up.
constexpr std::uint32_t kLiveServerProbeMs = 1000;
// How long accepting pauses when the process has run out of descriptors.
constexpr int kAcceptPauseMs = 100;
// The most one recv takes. A longer frame gathers in Connection::input over several rounds of the
// poll loop.
constexpr std::size_t kReceiveChunkBytes = 4096;

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// The mask drops the file type bits, so 0100644 prints as "0644"; four octal digits and the
// terminator fit the buffer.
std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// A client's object, read and written through its descriptor: a client that shrinks it makes
// a copy fail, never the server fault as on a mapped page that is gone.
class PosixMappedRegion final : public MappedRegion {
 public:
  // Takes over fd, which the destructor closes. The size is the one found at opening and does not
  // follow later changes of the object.
  PosixMappedRegion(int fd, std::size_t sizeBytes) : fd_(fd), sizeBytes_(sizeBytes) {}
  PosixMappedRegion(const PosixMappedRegion&) = delete;
  PosixMappedRegion& operator=(const PosixMappedRegion&) = delete;
  ~PosixMappedRegion() override { close(fd_); }

  std::size_t size() const override { return sizeBytes_; }

  // One pread may return fewer bytes than asked, so the loop goes on from where it stopped. A
  // count of 0 is the end of the object: the copy fails, and the front of the buffer may already
  // be filled.
  bool CopyOut(std::size_t offset, std::span<std::uint8_t> into) override {
    std::size_t done = 0;
    while (done < into.size()) {
      const ssize_t count =
          pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      done += static_cast<std::size_t>(count);
    }
    return true;
  }

  bool CopyIn(std::size_t offset, std::span<const std::uint8_t> from) override {
    // A write past the object's end would grow it: answers go only where the object still is.
    struct stat info {};
    // The negative test comes before the cast, which would turn a negative size into a huge one.
    // With an object of 64 bytes, 8 bytes at offset 56 pass and 8 bytes at offset 60 are refused,
    // since 68 exceeds 64.
    if (fstat(fd_, &info) != 0 || info.st_size < 0 ||
        static_cast<std::size_t>(info.st_size) < offset + from.size()) {
      return false;
    }
    std::size_t done = 0;
    while (done < from.size()) {
      const ssize_t count =
          pwrite(fd_, from.data() + done, from.size() - done, static_cast<off_t>(offset + done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      done += static_cast<std::size_t>(count);
    }
    return true;
  }

 private:
  int fd_;
  std::size_t sizeBytes_;
};

// Why the peer on an accepted connection is refused: empty when it runs as our own user.
std::string PeerRefusal(int fd) {
#ifdef SO_PEERCRED
  // The kernel fills this in for the connected peer, so the answer does not depend on anything the
  // client sends.
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
    return "its credentials cannot be read: " + ErrnoText(errno);
  }
  if (peer.uid != geteuid()) return "it runs as uid " + std::to_string(peer.uid);
  return "";
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (getpeereid(fd, &uid, &gid) != 0) return "its credentials cannot be read: " + ErrnoText(errno);
  if (uid != geteuid()) return "it runs as uid " + std::to_string(uid);
  return "";
#endif
}

// One served window class: its listening socket and the thread that answers on it.
class ClassServer {
 public:
  // Takes over the three descriptors and the socket file, all released by the destructor. No
  // thread runs until Start, and the greeting is encoded once, so every connection of this
  // instance gets the same bytes.
  ClassServer(std::string className, std::string socketPath, int listenFd, int wakeReadFd,
              int wakeWriteFd, std::uint32_t message, IpcHandler handler, std::uint64_t instanceId,
              IpcServer::RefusalLog refusalLog)
      : className_(std::move(className)),
        socketPath_(std::move(socketPath)),
        listenFd_(listenFd),
        wakeReadFd_(wakeReadFd),
        wakeWriteFd_(wakeWriteFd),
        message_(message),
        handler_(std::move(handler)),
        greeting_(posix::EncodeGreeting(instanceId)),
        refusalLog_(std::move(refusalLog)) {}
  ClassServer(const ClassServer&) = delete;
  ClassServer& operator=(const ClassServer&) = delete;

  // The thread must be joined before the descriptors are closed: it would otherwise poll numbers
  // that are closed or already reused for something else.
  ~ClassServer() {
    Stop();
    close(listenFd_);
    close(wakeReadFd_);
    close(wakeWriteFd_);
    unlink(socketPath_.c_str());
  }

  const std::string& className() const { return className_; }

  void Start() {
    thread_ = std::thread([this] { Run(); });
  }

  // Does nothing when the thread never started or was joined before, so the destructor may follow
  // a failed Start. It waits for a running handler to return, and must not be called from that
  // handler, which runs on the thread being joined.
  void Stop() {
    if (!thread_.joinable()) return;
    const char wake = 1;
    while (write(wakeWriteFd_, &wake, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }

 private:
  // input holds received bytes that do not yet make a whole frame; output holds bytes still to
  // send. An fd of -1 marks an entry for removal at the end of the round.
  struct Connection {
    int fd = -1;
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
  };

  // One round polls, serves the connections that have events, drops the closed ones and only then
  // accepts. Connection i always sits at waiting[i + 2], behind the wake pipe and the listening
  // socket.
  void Run() {
    std::vector<Connection> connections;
    std::vector<pollfd> waiting;
    auto acceptPausedUntil = std::chrono::steady_clock::time_point::min();
    for (;;) {
      const bool acceptPaused = std::chrono::steady_clock::now() < acceptPausedUntil;
      waiting.clear();
      waiting.push_back({wakeReadFd_, POLLIN, 0});
      // poll skips a negative descriptor, so the slot stays and the indices hold. Polling the real
      // socket during a pause would return at once for the client still queued, and the loop would
      // spin.
      waiting.push_back({acceptPaused ? -1 : listenFd_, POLLIN, 0});
      // A connection with a reply still to write is not read from until the reply is out.
      for (const Connection& connection : connections) {
        const short events = connection.output.empty() ? POLLIN : POLLOUT;
        waiting.push_back({connection.fd, events, 0});
      }
      // During a pause the wait is bounded, so that accepting resumes even if no connection stirs;
      // otherwise it lasts until an event.
      const int ready = poll(waiting.data(), static_cast<nfds_t>(waiting.size()),
                             acceptPaused ? kAcceptPauseMs : -1);
      if (ready < 0) {
        if (errno == EINTR) continue;
        break;
      }
      // The wake pipe is looked at first: a stop wins over requests that are ready in the same
      // round, and replies not yet sent are dropped.
      if (waiting[0].revents != 0) break;

      // Entries are only marked here and erased after the loop, since erasing at once would shift
      // later connections away from their poll slots. New ones are added later still, as they have
      // no slot in this round.
      for (std::size_t i = 0; i < connections.size(); ++i) {
        if (waiting[i + 2].revents == 0) continue;
        Connection& connection = connections[i];
        // Hang-ups and errors come here too, even though they were not asked for; the recv or send
        // then reports them and the connection is closed.
        const bool keep = connection.output.empty() ? ReadAndAnswer(connection) : Flush(connection);
        if (!keep) {
          close(connection.fd);
          connection.fd = -1;
        }
      }
      std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });

      if (waiting[1].revents != 0 && !AcceptAll(connections)) {
        acceptPausedUntil =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcceptPauseMs);
      }
    }
    for (const Connection& connection : connections) close(connection.fd);
  }

  // False when accepting must pause because the process is out of descriptors or memory.
  bool AcceptAll(std::vector<Connection>& connections) {
    // Empties the queue of waiting clients. It depends on a listening socket that does not block:
    // the normal way out is accept reporting that nothing is left.
    for (;;) {
      const int fd = accept(listenFd_, nullptr, nullptr);
      if (fd >= 0) {
        // Only our own user's processes are served: another user's could read and change
        // the simulator as if it were ours.
        const std::string refusal = PeerRefusal(fd);
        if (!refusal.empty() && refusalLog_) {
          refusalLog_("a client of window class \"" + className_ + "\": " + refusal);
        }
        if (refusal.empty() && posix::PrepareSocket(fd)) {
          // The greeting starts out as pending output, so Run waits for POLLOUT first and reads no
          // request until the greeting has gone.
          connections.push_back({fd, {}, greeting_});
        } else {
          close(fd);
        }
        continue;
      }
      // A client that gave up while queued is no reason to stop; the next one may be fine.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      return false;
    }
  }

  // False when the connection is to be closed: the client went away or sent a malformed frame.
  bool ReadAndAnswer(Connection& connection) {
    std::uint8_t chunk[kReceiveChunkBytes];
    const ssize_t count = recv(connection.fd, chunk, sizeof chunk, 0);
    if (count == 0) return false;
    if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    connection.input.insert(connection.input.end(), chunk, chunk + count);

    // Counts the bytes of whole frames, which are erased in one go after the loop. If 100 bytes
    // hold two frames of 40, both are answered, consumed is 80, and the last 20 stay for the next
    // recv.
    std::size_t consumed = 0;
    for (;;) {
      posix::MessageFrame frame;
      std::size_t frameBytes = 0;
      const posix::FrameStatus status =
          posix::DecodeFrame(connection.input.data() + consumed, connection.input.size() - consumed,
                             frame, frameBytes);
      if (status == posix::FrameStatus::kMalformed) {
        // The frames before it are answered all the same.
        Flush(connection);
        return false;
      }
      if (status == posix::FrameStatus::kIncomplete) break;
      consumed += frameBytes;
      std::uintptr_t reply = 0;
      // Any other message is answered with 0 without calling the handler, so each whole frame
      // still gets one reply, in order. The handler runs on this thread and holds up the class's
      // other clients while it works.
      if (frame.message == message_) {
        IpcRequest request;
        request.message = frame.message;
        request.wParam = static_cast<std::uintptr_t>(frame.wParam);
        request.lParam = static_cast<std::intptr_t>(frame.lParam);
        request.atomName = std::move(frame.atomName);
        reply = handler_(request);
      }
      const std::vector<std::uint8_t> replyBytes = posix::EncodeReply(reply);
      connection.output.insert(connection.output.end(), replyBytes.begin(), replyBytes.end());
    }
    connection.input.erase(connection.input.begin(),
                           connection.input.begin() + static_cast<std::ptrdiff_t>(consumed));
    return Flush(connection);
  }

  // False when the client can no longer be written to.
  static bool Flush(Connection& connection) {
    // send may take only part: if 10 of 24 bytes go out, the first 10 are erased and the loop
    // tries the other 14.
    while (!connection.output.empty()) {
      const ssize_t count = send(connection.fd, connection.output.data(), connection.output.size(),
                                 posix::kSendFlags);
      if (count < 0) {
        if (errno == EINTR) continue;
        // A full socket buffer is no failure: the rest stays in output, which makes Run wait for
        // POLLOUT and call this again.
        return errno == EAGAIN || errno == EWOULDBLOCK;
      }
      connection.output.erase(connection.output.begin(),
                              connection.output.begin() + static_cast<std::ptrdiff_t>(count));
    }
    return true;
  }

  // Fixed at construction, from here to the refusal log, so the thread and the owner read these
  // without a lock.
  const std::string className_;
  const std::string socketPath_;
  const int listenFd_;
  const int wakeReadFd_;
  const int wakeWriteFd_;
  const std::uint32_t message_;
  const IpcHandler handler_;
  const std::vector<std::uint8_t> greeting_;
  const IpcServer::RefusalLog refusalLog_;
  std::thread thread_;
};

class PosixIpcServer final : public IpcServer {
 public:
  PosixIpcServer() = default;
  PosixIpcServer(const PosixIpcServer&) = delete;
  PosixIpcServer& operator=(const PosixIpcServer&) = delete;
  ~PosixIpcServer() override { StopAll(); }

  // On failure error() tells why and nothing stays bound; on success it is empty. The path must be
  // freed before bind, which refuses a path that exists.
  bool Serve(const std::string& className, std::uint32_t message, IpcHandler handler) override {
    error_.clear();
    const std::string what = "cannot serve window class \"" + className + "\": ";
    if (!posix::IsUsableName(className)) {
      error_ = what + "the name is empty, too long or holds a '/'";
      return false;
    }
    if (!handler) {
      error_ = what + "no handler";
      return false;
    }
    // Names differing only in case count as one class, so "fs98main" is refused while "FS98MAIN"
    // is served.
    for (const auto& served : served_) {
      if (EqualsIgnoringCaseCp1252(served->className(), className)) {
        error_ = what + "it is served already";
        return false;
      }
    }
    const std::string folder = posix::RuntimeDirPath();
    std::string folderError;
    if (!posix::EnsureRuntimeDir(folder, folderError)) {
      error_ = what + folderError;
      return false;
    }
    const std::string socketPath = posix::SocketPathForClass(folder, className);
    sockaddr_un address{};
    if (!posix::MakeSocketAddress(socketPath, address)) {
      error_ = what + "the socket path " + socketPath + " is too long";
      return false;
    }
    if (!TakeSocketPath(socketPath, what)) return false;

    const int listenFd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (listenFd < 0) {
      error_ = what + "socket: " + ErrnoText(errno);
      return false;
    }
    if (!posix::PrepareSocket(listenFd) ||
        bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      // Saved before close, which may overwrite errno. EADDRINUSE here means the path was taken
      // again after TakeSocketPath freed it.
      const int bindError = errno;
      close(listenFd);
      error_ =
          what + (bindError == EADDRINUSE ? std::string("it is served already")
                                          : "bind " + socketPath + ": " + ErrnoText(bindError));
      return false;
    }
    int wakeFds[2] = {-1, -1};
    // The pipe is made only if listen succeeded, so on failure just the socket and the file bind
    // created need undoing.
    if (listen(listenFd, SOMAXCONN) != 0 || pipe(wakeFds) != 0) {
      const int listenError = errno;
      close(listenFd);
      unlink(socketPath.c_str());
      error_ = what + ErrnoText(listenError);
      return false;
    }
    // Keeps a program started by this process from inheriting the pipe ends.
    fcntl(wakeFds[0], F_SETFD, FD_CLOEXEC);
    fcntl(wakeFds[1], F_SETFD, FD_CLOEXEC);
    auto server =
        std::make_unique<ClassServer>(className, socketPath, listenFd, wakeFds[0], wakeFds[1],
                                      message, std::move(handler), DrawInstanceId(), refusalLog());
    // From here the ClassServer owns the descriptors and the path, so returning after a failed
    // start lets its destructor release them.
    try {
      server->Start();
    } catch (const std::system_error& failure) {
      error_ = what + "cannot start its thread: " + failure.what();
      return false;
    }
    served_.push_back(std::move(server));
    return true;
  }

  std::string error() const override { return error_; }

  // Null for a bad name, a missing object, a refused one or an empty one. Only failed opens other
  // than a missing object, and refusals, are reported through Refuse.
  std::unique_ptr<MappedRegion> OpenMapping(const std::string& name) override {
    if (!posix::IsUsableName(name)) return nullptr;
    const int fd = shm_open(posix::ShmNameForMapping(name).c_str(), O_RDWR | O_NOFOLLOW, 0);
    if (fd < 0) {
      if (errno != ENOENT)
        Refuse("the mapping " + name + ": it cannot be opened: " + ErrnoText(errno));
      return nullptr;
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Checked on the descriptor we then read, so the name cannot be swapped in between.
    struct stat info {};
    std::string refusal;
    if (fstat(fd, &info) != 0) {
      refusal = "it cannot be examined: " + ErrnoText(errno);
    } else if (!S_ISREG(info.st_mode)) {
      refusal = "it is no shared memory object";
    } else if (info.st_uid != geteuid()) {
      refusal = "it belongs to uid " + std::to_string(info.st_uid);
    } else if ((info.st_mode & 077) != 0) {
      refusal = "it is open to others (mode " + ModeText(info.st_mode) + ")";
    }
    if (!refusal.empty()) {
      Refuse("the mapping " + name + ": " + refusal);
      close(fd);
      return nullptr;
    }
    if (info.st_size <= 0) {
      close(fd);
      return nullptr;
    }
    // The region takes over fd from here; the earlier exits close it themselves.
    return std::make_unique<PosixMappedRegion>(fd, static_cast<std::size_t>(info.st_size));
  }

  // Destroying each ClassServer joins its thread, so no handler runs any more once this returns.
  void StopAll() override { served_.clear(); }

 private:
  // Random, so that no later start of the class, in this process or another, repeats it.
  std::uint64_t DrawInstanceId() {
    // Each draw gives 32 bits: high 1 and low 2 make 0x100000002.
    const std::uint64_t high = instanceIds_();
    return high << 32 | instanceIds_();
  }

  // Frees the path for our socket: nothing there, or a socket nobody answers on any more.
  bool TakeSocketPath(const std::string& socketPath, const std::string& what) {
    struct stat info {};
    // lstat looks at a link itself, not at its target, so a symbolic link at this path is refused
    // as no socket.
    if (lstat(socketPath.c_str(), &info) != 0) {
      if (errno == ENOENT) return true;
      error_ = what + "cannot examine " + socketPath + ": " + ErrnoText(errno);
      return false;
    }
    if (!S_ISSOCK(info.st_mode)) {
      error_ = what + socketPath + " exists and is not a socket";
      return false;
    }
    int connectError = 0;
    const int probe = posix::ConnectUnixSocket(socketPath, kLiveServerProbeMs, connectError);
    if (probe >= 0) {
      close(probe);
      error_ = what + "another process serves it already (" + socketPath + ")";
      return false;
    }
    // Only a refused connection shows that no one listens. After any other error, such as a
    // timeout, a live server may own the file, so it is left alone.
    if (connectError != ECONNREFUSED) {
      error_ =
          what + "cannot tell whether " + socketPath + " is in use: " + ErrnoText(connectError);
      return false;
    }
    // ENOENT is as good as success: someone else removed the file first, and the path is free.
    if (unlink(socketPath.c_str()) != 0 && errno != ENOENT) {
      error_ = what + "cannot remove the stale socket " + socketPath + ": " + ErrnoText(errno);
      return false;
    }
    return true;
  }

  // Held by pointer because each thread keeps the address of its ClassServer, which must not move
  // when the vector grows.
  std::vector<std::unique_ptr<ClassServer>> served_;
  std::string error_;
  std::random_device instanceIds_;
};

}  // namespace

std::unique_ptr<IpcServer> MakeSystemIpcServer() {
  return std::make_unique<PosixIpcServer>();
}

}  // namespace merrow::platform
