#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp1252.h"
#include "platform/ipc.h"
#include "platform/posix/frame.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/runtime_dir.h"
#include "platform/posix/unix_socket.h"

namespace merrow::platform {

namespace {

using posix::Deadline;

constexpr Atom kFirstAtom = 0xC000;
constexpr std::size_t kAtomCount = 0x4000;
constexpr std::uint32_t kFindWindowConnectMs = 1000;
constexpr std::uint32_t kInvalidWindowHandleError = 1400;

// A mapping's creator holds an exclusive lock on its object for as long as the mapping lives.
// The lock dies with the creator, as a Windows mapping dies with its last handle, so a name
// whose object nobody holds locked was left by a process that ended without closing it.
int CreateLockedObject(const std::string& shmName) {
  const int fd = shm_open(shmName.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    shm_unlink(shmName.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

// Removes the object of the name when its creator is gone; true when it did. A living
// creator keeps its name: the caller then meets "already exists".
bool TakeOverAbandoned(const std::string& shmName) {
  const int fd = shm_open(shmName.c_str(), O_RDWR, 0);
  if (fd < 0) return errno == ENOENT;
  const bool abandoned = flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (abandoned) shm_unlink(shmName.c_str());
  close(fd);
  errno = EEXIST;
  return abandoned;
}

// Stands in for the global atom table, for the whole process.
class AtomTable {
 public:
  // 0 when the table is full.
  Atom Add(std::string_view name) {
    std::lock_guard lock(mutex_);
    std::string key = ToUpperCp1252(name);
    if (auto found = atomsByKey_.find(key); found != atomsByKey_.end()) {
      ++entries_.at(found->second).references;
      return found->second;
    }
    if (entries_.size() >= kAtomCount) return 0;
    while (entries_.count(cursor_) != 0) cursor_ = Following(cursor_);
    const Atom atom = cursor_;
    cursor_ = Following(cursor_);
    entries_.emplace(atom, Entry{std::string(name), key, 1});
    atomsByKey_.emplace(std::move(key), atom);
    return atom;
  }

  // False when there is no such atom.
  bool Delete(Atom atom) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(atom);
    if (found == entries_.end()) return false;
    if (--found->second.references == 0) {
      atomsByKey_.erase(found->second.key);
      entries_.erase(found);
    }
    return true;
  }

  // Empty when there is no such atom.
  std::string NameOf(Atom atom) const {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(atom);
    return found != entries_.end() ? found->second.name : std::string();
  }

 private:
  struct Entry {
    std::string name;
    std::string key;
    std::uint32_t references = 0;
  };

  static Atom Following(Atom atom) {
    return atom == 0xFFFF ? kFirstAtom : static_cast<Atom>(atom + 1);
  }

  mutable std::mutex mutex_;
  std::map<Atom, Entry> entries_;
  std::map<std::string, Atom> atomsByKey_;
  Atom cursor_ = kFirstAtom;
};

AtomTable& ProcessAtoms() {
  static AtomTable table;
  return table;
}

enum class Io { kDone, kTimedOut, kFailed };

// Waits until the socket is ready for events or the deadline has passed.
Io WaitFor(int fd, short events, Deadline deadline, int& error) {
  for (;;) {
    pollfd waiting{fd, events, 0};
    const int ready = poll(&waiting, 1, posix::RemainingMs(deadline));
    if (ready > 0) return Io::kDone;
    if (ready == 0) {
      if (posix::RemainingMs(deadline) == 0) return Io::kTimedOut;
      continue;
    }
    if (errno != EINTR) {
      error = errno;
      return Io::kFailed;
    }
  }
}

Io SendAll(int fd, const std::vector<std::uint8_t>& bytes, Deadline deadline, int& error) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = send(fd, bytes.data() + sent, bytes.size() - sent, posix::kSendFlags);
    if (count >= 0) {
      sent += static_cast<std::size_t>(count);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (Io waited = WaitFor(fd, POLLOUT, deadline, error); waited != Io::kDone) return waited;
    } else if (errno != EINTR) {
      error = errno;
      return Io::kFailed;
    }
  }
  return Io::kDone;
}

Io ReceiveAll(int fd, std::uint8_t* bytes, std::size_t size, Deadline deadline, int& error) {
  std::size_t received = 0;
  while (received < size) {
    const ssize_t count = recv(fd, bytes + received, size - received, 0);
    if (count > 0) {
      received += static_cast<std::size_t>(count);
    } else if (count == 0) {
      error = ECONNRESET;
      return Io::kFailed;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (Io waited = WaitFor(fd, POLLIN, deadline, error); waited != Io::kDone) return waited;
    } else if (errno != EINTR) {
      error = errno;
      return Io::kFailed;
    }
  }
  return Io::kDone;
}

// A kept connection with nothing to read and no hang-up pending: the server is still there and
// nothing stray is waiting in it.
bool IsIdle(int fd) {
  pollfd probe{fd, POLLIN, 0};
  return poll(&probe, 1, 0) == 0;
}

std::uint32_t AsLastError(int error) {
  return static_cast<std::uint32_t>(error);
}

// Nobody listens at the path: whichever server instance had it is gone.
bool IsUnserved(int error) {
  return error == ENOENT || error == ECONNREFUSED;
}

// A connection to the class's socket and the identity of the server instance that accepted it.
struct Reached {
  Io io = Io::kFailed;
  int fd = -1;
  std::uint64_t instanceId = 0;
};

// True when the server on the connection runs as our own user: another user's process could
// feed us any answer it likes.
bool PeerIsOurs(int fd) {
#ifdef SO_PEERCRED
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
#else
  uid_t uid = 0;
  gid_t gid = 0;
  return getpeereid(fd, &uid, &gid) == 0 && uid == geteuid();
#endif
}

Reached ConnectToInstance(const std::string& path, std::uint32_t timeoutMs, int& error) {
  const Deadline deadline = posix::DeadlineAfterMs(timeoutMs);
  Reached reached;
  const int fd = posix::ConnectUnixSocket(path, timeoutMs, error);
  if (fd < 0) return reached;
  if (!PeerIsOurs(fd)) {
    close(fd);
    error = EACCES;
    return reached;
  }
  std::uint8_t greeting[posix::kGreetingBytes] = {};
  reached.io = WaitFor(fd, POLLIN, deadline, error);
  if (reached.io == Io::kDone) {
    reached.io = ReceiveAll(fd, greeting, sizeof greeting, deadline, error);
  }
  if (reached.io != Io::kDone) {
    close(fd);
    return reached;
  }
  reached.fd = fd;
  reached.instanceId = posix::DecodeGreeting(greeting);
  return reached;
}

class PosixIpc final : public Ipc {
 public:
  PosixIpc() = default;
  PosixIpc(const PosixIpc&) = delete;
  PosixIpc& operator=(const PosixIpc&) = delete;

  ~PosixIpc() override {
    for (auto& [view, sizeBytes] : views_) munmap(view, sizeBytes);
    for (auto& [handle, mapping] : mappings_) {
      close(mapping.fd);
      shm_unlink(mapping.shmName.c_str());
    }
    for (auto& [handle, window] : windows_) Disconnect(window);
  }

  WindowHandle FindWindowByClass(const char* className) override {
    if (className == nullptr || !posix::IsUsableName(className)) {
      lastError_ = EINVAL;
      return 0;
    }
    const std::string folder = posix::RuntimeDirPath();
    std::string folderError;
    if (posix::CheckRuntimeDir(folder, folderError) == posix::RuntimeDirCheck::kRefused) {
      lastError_ = AsLastError(EACCES);
      return 0;
    }
    const std::string path = posix::SocketPathForClass(folder, className);
    WindowHandle handle = 0;
    for (auto& [known, window] : windows_) {
      if (window.socketPath == path && !window.gone) handle = known;
    }
    // A kept connection that is still open leads to the instance it was made to.
    if (handle != 0) {
      Window& window = windows_.at(handle);
      if (window.fd >= 0 && IsIdle(window.fd)) return handle;
      Disconnect(window);
    }
    int error = 0;
    const Reached reached = ConnectToInstance(path, kFindWindowConnectMs, error);
    if (reached.io != Io::kDone) {
      lastError_ = reached.io == Io::kTimedOut ? AsLastError(ETIMEDOUT) : AsLastError(error);
      return 0;
    }
    if (handle != 0 && windows_.at(handle).instanceId != reached.instanceId) {
      windows_.at(handle).gone = true;
      handle = 0;
    }
    if (handle == 0) {
      handle = nextWindow_++;
      windows_.emplace(handle, Window{path, reached.instanceId});
    }
    windows_.at(handle).fd = reached.fd;
    return handle;
  }

  std::uint32_t RegisterMessage(const char* name) override {
    if (name == nullptr || *name == '\0') {
      lastError_ = EINVAL;
      return 0;
    }
    return posix::MessageIdForName(name);
  }

  Atom AddAtom(const char* name) override {
    const std::string_view text = name != nullptr ? std::string_view(name) : std::string_view();
    if (text.empty() || text.size() > posix::kMaxAtomNameBytes) {
      lastError_ = EINVAL;
      return 0;
    }
    const Atom atom = ProcessAtoms().Add(text);
    if (atom == 0) lastError_ = ENOSPC;
    return atom;
  }

  void DeleteAtom(Atom atom) override {
    if (!ProcessAtoms().Delete(atom)) lastError_ = EINVAL;
  }

  CreatedMapping CreateMapping(const char* name, std::uint32_t sizeBytes) override {
    if (name == nullptr || !posix::IsUsableName(name) || sizeBytes == 0) {
      lastError_ = EINVAL;
      return {};
    }
    const std::string shmName = posix::ShmNameForMapping(name);
    int fd = CreateLockedObject(shmName);
    if (fd < 0 && errno == EEXIST && TakeOverAbandoned(shmName)) {
      fd = CreateLockedObject(shmName);
    }
    if (fd < 0) {
      lastError_ = AsLastError(errno);
      return {0, errno == EEXIST};
    }
    if (ftruncate(fd, static_cast<off_t>(sizeBytes)) != 0) {
      lastError_ = AsLastError(errno);
      close(fd);
      shm_unlink(shmName.c_str());
      return {};
    }
    const MappingHandle handle = nextMapping_++;
    mappings_.emplace(handle, Mapping{fd, shmName, sizeBytes});
    return {handle, false};
  }

  void* MapView(MappingHandle mapping) override {
    auto found = mappings_.find(mapping);
    if (found == mappings_.end()) {
      lastError_ = EBADF;
      return nullptr;
    }
    void* view = mmap(nullptr, found->second.sizeBytes, PROT_READ | PROT_WRITE, MAP_SHARED,
                      found->second.fd, 0);
    if (view == MAP_FAILED) {
      lastError_ = AsLastError(errno);
      return nullptr;
    }
    views_.emplace(view, found->second.sizeBytes);
    return view;
  }

  void UnmapView(void* view) override {
    auto found = views_.find(view);
    if (found == views_.end()) {
      lastError_ = EINVAL;
      return;
    }
    munmap(found->first, found->second);
    views_.erase(found);
  }

  void CloseMapping(MappingHandle mapping) override {
    auto found = mappings_.find(mapping);
    if (found == mappings_.end()) {
      lastError_ = EBADF;
      return;
    }
    close(found->second.fd);
    shm_unlink(found->second.shmName.c_str());
    mappings_.erase(found);
  }

  bool SendMessageTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam, std::uint32_t timeoutMs,
                          std::uintptr_t& reply) override {
    auto found = windows_.find(window);
    if (found == windows_.end()) {
      lastError_ = EBADF;
      return false;
    }
    Window& target = found->second;
    if (target.gone) {
      lastError_ = kInvalidWindowHandleError;
      return false;
    }
    const Deadline deadline = posix::DeadlineAfterMs(timeoutMs);
    // A connection the server has closed since is replaced before anything is sent on it, but
    // only by one to the same server instance.
    if (target.fd >= 0 && !IsIdle(target.fd)) Disconnect(target);
    int error = 0;
    if (target.fd < 0) {
      const Reached reached = ConnectToInstance(target.socketPath, timeoutMs, error);
      if (reached.io == Io::kDone && reached.instanceId != target.instanceId) {
        close(reached.fd);
        target.gone = true;
      } else if (reached.io == Io::kFailed && IsUnserved(error)) {
        target.gone = true;
      }
      if (target.gone) {
        lastError_ = kInvalidWindowHandleError;
        return false;
      }
      if (reached.io != Io::kDone) {
        lastError_ = reached.io == Io::kTimedOut ? 0 : AsLastError(error != 0 ? error : ECONNRESET);
        return false;
      }
      target.fd = reached.fd;
    }

    posix::MessageFrame frame;
    frame.message = message;
    frame.wParam = wParam;
    frame.lParam = lParam;
    frame.atomName = ProcessAtoms().NameOf(static_cast<Atom>(wParam & 0xFFFF));

    std::uint8_t replyBytes[posix::kReplyBytes] = {};
    Io io = SendAll(target.fd, posix::EncodeFrame(frame), deadline, error);
    // The reply is never there at once: wait before the first receive.
    if (io == Io::kDone) io = WaitFor(target.fd, POLLIN, deadline, error);
    if (io == Io::kDone) io = ReceiveAll(target.fd, replyBytes, sizeof replyBytes, deadline, error);
    if (io != Io::kDone) {
      // Whatever the server still answers on this connection belongs to this message only.
      Disconnect(target);
      lastError_ = io == Io::kTimedOut ? 0 : AsLastError(error != 0 ? error : ECONNRESET);
      return false;
    }
    reply = static_cast<std::uintptr_t>(posix::DecodeReply(replyBytes));
    lastError_ = 0;
    return true;
  }

  std::uint32_t LastError() override { return lastError_; }

  void Sleep(std::uint32_t ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

  std::uint32_t ProcessId() override { return static_cast<std::uint32_t>(getpid()); }

 private:
  // One server instance of a class. Once it is gone the handle stays dead, as a destroyed
  // window's does, whoever serves the class afterwards.
  struct Window {
    std::string socketPath;
    std::uint64_t instanceId = 0;
    int fd = -1;
    bool gone = false;
  };

  struct Mapping {
    int fd = -1;
    std::string shmName;
    std::size_t sizeBytes = 0;
  };

  static void Disconnect(Window& window) {
    if (window.fd >= 0) close(window.fd);
    window.fd = -1;
  }

  std::map<WindowHandle, Window> windows_;
  std::map<MappingHandle, Mapping> mappings_;
  std::map<void*, std::size_t> views_;
  WindowHandle nextWindow_ = 1;
  MappingHandle nextMapping_ = 1;
  std::uint32_t lastError_ = 0;
};

}  // namespace

std::unique_ptr<Ipc> MakeSystemIpc() {
  return std::make_unique<PosixIpc>();
}

Ipc& SystemIpc() {
  static PosixIpc ipc;
  return ipc;
}

}  // namespace merrow::platform
