/*
 * Offers window messages, atoms and named shared memory to a client on POSIX, with Unix sockets
 * and shm objects underneath. FindWindowByClass turns a class name into a handle tied to one
 * server instance, and SendMessageTimeout sends a frame over that handle's kept connection,
 * reconnecting where needed. An atom in wParam travels as its name, which is how the server
 * learns, for example, which mapping to open. Windows, mappings, views and the last error belong
 * to each PosixIpc, while atoms are kept in ProcessAtoms, outside it.
 */
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

#include "platform/ipc.h"
#include "platform/posix/atom_table.h"
#include "platform/posix/frame.h"
#include "platform/posix/instance_connection.h"
#include "platform/posix/locked_shm_object.h"
#include "platform/posix/owned_fd.h"
#include "platform/posix/posix_names.h"
#include "platform/posix/runtime_dir.h"
#include "platform/posix/socket_io.h"
#include "platform/posix/unix_socket.h"

namespace merrow::platform {

namespace {

using posix::Deadline;
using posix::InstanceConnection;
using posix::Io;
using posix::OwnedFd;
using posix::ProcessAtoms;

constexpr std::uint32_t kFindWindowConnectMs = 1000;
constexpr std::uint32_t kInvalidWindowHandleError = 1400;

std::uint32_t AsLastError(int error) {
  return static_cast<std::uint32_t>(error);
}

// Nobody listens at the path: whichever server instance had it is gone.
bool IsUnserved(int error) {
  return error == ENOENT || error == ECONNREFUSED;
}

class PosixIpc final : public Ipc {
 public:
  PosixIpc() = default;
  PosixIpc(const PosixIpc&) = delete;
  PosixIpc& operator=(const PosixIpc&) = delete;

  // Views are unmapped with the size they were mapped with. The names are unlinked while the
  // mappings' descriptors are still open; those close afterwards, when the maps are destroyed.
  ~PosixIpc() override {
    for (auto& [view, sizeBytes] : views_) munmap(view, sizeBytes);
    for (auto& [handle, mapping] : mappings_) shm_unlink(mapping.shmName.c_str());
  }

  WindowHandle FindWindowByClass(const char* className) override {
    if (className == nullptr || !posix::IsUsableName(className)) {
      lastError_ = EINVAL;
      return 0;
    }
    const std::string folder = posix::RuntimeDirPath();
    std::string folderError;
    // The folder is checked on each call, before any socket in it is used.
    if (posix::CheckRuntimeDir(folder, folderError) == posix::RuntimeDirCheck::kRefused) {
      lastError_ = AsLastError(EACCES);
      return 0;
    }
    const std::string path = posix::SocketPathForClass(folder, className);
    WindowHandle handle = 0;
    // Gone windows stay in the map so that their handles keep failing as dead ones, but they are
    // passed over here. The same class can therefore have several entries.
    for (auto& [known, window] : windows_) {
      if (window.socketPath == path && !window.gone) handle = known;
    }
    // A kept connection that is still open leads to the instance it was made to.
    if (handle != 0) {
      Window& window = windows_.at(handle);
      if (window.fd.valid() && posix::IsIdle(window.fd.get())) return handle;
      window.fd.Reset();
    }
    int error = 0;
    InstanceConnection reached = posix::ConnectToInstance(path, kFindWindowConnectMs, error);
    if (reached.io != Io::kDone) {
      lastError_ = reached.io == Io::kTimedOut ? AsLastError(ETIMEDOUT) : AsLastError(error);
      return 0;
    }
    // Another server instance has taken over the path. The old handle must not lead to it, so it
    // dies and the successor gets a new number.
    if (handle != 0 && windows_.at(handle).instanceId != reached.instanceId) {
      windows_.at(handle).gone = true;
      handle = 0;
    }
    if (handle == 0) {
      handle = nextWindow_++;
      // The entry starts without a socket; the line below moves the new connection into it, for a
      // new handle and a known one alike.
      windows_.emplace(handle, Window{path, reached.instanceId, OwnedFd(), false});
    }
    windows_.at(handle).fd = std::move(reached.fd);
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
    // The frame has room for a name of 255 bytes at most, so a longer one is refused here, before
    // it could reach EncodeFrame.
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
    OwnedFd fd = posix::CreateLockedObject(shmName);
    // The name exists already. If its creator is gone, TakeOverAbandoned clears the way for one
    // more attempt; if the creator still holds it, errno stays for the report below.
    if (!fd.valid() && errno == EEXIST && posix::TakeOverAbandoned(shmName)) {
      fd = posix::CreateLockedObject(shmName);
    }
    if (!fd.valid()) {
      lastError_ = AsLastError(errno);
      // Handle 0 with the flag set tells the caller that the name is taken, as opposed to a
      // failure of another kind.
      return {0, errno == EEXIST};
    }
    // A new object is empty; this gives it its size, filled with zeros. If it fails, the name is
    // removed again so that later attempts do not run into it.
    if (ftruncate(fd.get(), static_cast<off_t>(sizeBytes)) != 0) {
      lastError_ = AsLastError(errno);
      shm_unlink(shmName.c_str());
      return {};
    }
    const MappingHandle handle = nextMapping_++;
    mappings_.emplace(handle, Mapping{std::move(fd), shmName, sizeBytes});
    return {handle, false};
  }

  void* MapView(MappingHandle mapping) override {
    auto found = mappings_.find(mapping);
    if (found == mappings_.end()) {
      lastError_ = EBADF;
      return nullptr;
    }
    void* view = mmap(nullptr, found->second.sizeBytes, PROT_READ | PROT_WRITE, MAP_SHARED,
                      found->second.fd.get(), 0);
    if (view == MAP_FAILED) {
      lastError_ = AsLastError(errno);
      return nullptr;
    }
    // munmap needs the length, and UnmapView is given only the address. The entry does not depend
    // on the mapping, so a view stays usable after CloseMapping until it is unmapped.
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
    // The name goes first, while our descriptor is still open, and erasing the entry then closes
    // it. In the other order another process could take over the name in between and lose its own
    // new object to this unlink.
    shm_unlink(found->second.shmName.c_str());
    mappings_.erase(found);
  }

  // Waits for the handler's reply. On false, LastError tells the cases apart: 0 is a timeout, 1400
  // a window whose server is gone, EBADF a handle never given out, and other values are socket
  // errors.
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
    if (target.fd.valid() && !posix::IsIdle(target.fd.get())) target.fd.Reset();
    int error = 0;
    if (!target.fd.valid()) {
      InstanceConnection reached = posix::ConnectToInstance(target.socketPath, timeoutMs, error);
      // The instance number decides, not the path: a server restarted under the same class answers
      // there too, but is a different window.
      if (reached.io == Io::kDone && reached.instanceId != target.instanceId) {
        target.gone = true;
      } else if (reached.io == Io::kFailed && IsUnserved(error)) {
        target.gone = true;
      }
      if (target.gone) {
        lastError_ = kInvalidWindowHandleError;
        return false;
      }
      if (reached.io != Io::kDone) {
        // An error of 0 here means the connection ended without an errno, so it is reported as a
        // reset; a bare 0 would read as a timeout.
        lastError_ = reached.io == Io::kTimedOut ? 0 : AsLastError(error != 0 ? error : ECONNRESET);
        return false;
      }
      target.fd = std::move(reached.fd);
    }

    posix::MessageFrame frame;
    frame.message = message;
    frame.wParam = wParam;
    frame.lParam = lParam;
    // Only the low 16 bits name an atom: a sign-extended 0xC001 arrives as 0xFFFFFFFFFFFFC001 and
    // is looked up as 0xC001. wParam itself is sent unchanged, and a number that is no atom gives
    // an empty name.
    frame.atomName = ProcessAtoms().NameOf(static_cast<Atom>(wParam & 0xFFFF));

    std::uint8_t replyBytes[posix::kReplyBytes] = {};
    const int fd = target.fd.get();
    Io io = posix::SendAll(fd, posix::EncodeFrame(frame), deadline, error);
    // The reply is never there at once: wait before the first receive.
    if (io == Io::kDone) io = posix::WaitFor(fd, POLLIN, deadline, error);
    if (io == Io::kDone) io = posix::ReceiveAll(fd, replyBytes, sizeof replyBytes, deadline, error);
    if (io != Io::kDone) {
      // Whatever the server still answers on this connection belongs to this message only.
      target.fd.Reset();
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
    OwnedFd fd;
    bool gone = false;
  };

  struct Mapping {
    OwnedFd fd;
    std::string shmName;
    std::size_t sizeBytes = 0;
  };

  std::map<WindowHandle, Window> windows_;
  std::map<MappingHandle, Mapping> mappings_;
  std::map<void*, std::size_t> views_;
  // Counting starts at 1 because 0 is the failure value; numbers are not used again.
  WindowHandle nextWindow_ = 1;
  MappingHandle nextMapping_ = 1;
  std::uint32_t lastError_ = 0;
};

}  // namespace

std::unique_ptr<Ipc> MakeSystemIpc() {
  return std::make_unique<PosixIpc>();
}

// One object for the whole process, created at the first call. Handles from it mean nothing to an
// object made by MakeSystemIpc, which has maps of its own.
Ipc& SystemIpc() {
  static PosixIpc ipc;
  return ipc;
}

}  // namespace merrow::platform
