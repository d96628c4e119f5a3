#include "platform/posix/client_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "platform/posix/owned_fd.h"
#include "platform/posix/posix_names.h"

namespace merrow::platform::posix {
namespace {

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Read and written through the descriptor: a client that shrinks its object makes a copy
// fail, never the server fault as on a mapped page that is gone.
class PosixMappedRegion final : public MappedRegion {
 public:
  PosixMappedRegion(OwnedFd fd, std::size_t sizeBytes)
      : fd_(std::move(fd)), sizeBytes_(sizeBytes) {}

  std::size_t size() const override { return sizeBytes_; }

  bool CopyOut(std::size_t offset, std::span<std::uint8_t> into) override {
    std::size_t done = 0;
    while (done < into.size()) {
      const ssize_t count = pread(fd_.get(), into.data() + done, into.size() - done,
                                  static_cast<off_t>(offset + done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      done += static_cast<std::size_t>(count);
    }
    return true;
  }

  bool CopyIn(std::size_t offset, std::span<const std::uint8_t> from) override {
    // A write past the object's end would grow it: answers go only where the object still is.
    struct stat info {};
    if (fstat(fd_.get(), &info) != 0 || info.st_size < 0 ||
        static_cast<std::size_t>(info.st_size) < offset + from.size()) {
      return false;
    }
    std::size_t done = 0;
    while (done < from.size()) {
      const ssize_t count = pwrite(fd_.get(), from.data() + done, from.size() - done,
                                   static_cast<off_t>(offset + done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      done += static_cast<std::size_t>(count);
    }
    return true;
  }

 private:
  OwnedFd fd_;
  std::size_t sizeBytes_;
};

// Empty when the object on the descriptor is a client's own and open to nobody else. Checked
// on the descriptor that is then read, so the name cannot be swapped in between.
std::string ObjectRefusal(int fd, struct stat& info) {
  if (fstat(fd, &info) != 0) return std::string("it cannot be examined: ") + std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "it is no shared memory object";
  if (info.st_uid != geteuid()) return "it belongs to uid " + std::to_string(info.st_uid);
  if ((info.st_mode & 077) != 0) {
    return "it is open to others (mode " + ModeText(info.st_mode) + ")";
  }
  return "";
}

}  // namespace

std::unique_ptr<MappedRegion> OpenClientMapping(const std::string& name,
                                                const IpcServer::RefusalLog& refuse) {
  const auto tell = [&](const std::string& why) {
    if (refuse) refuse("the mapping " + name + ": " + why);
  };
  if (!IsUsableName(name)) return nullptr;
  OwnedFd fd(shm_open(ShmNameForMapping(name).c_str(), O_RDWR | O_NOFOLLOW, 0));
  if (!fd.valid()) {
    if (errno != ENOENT) tell(std::string("it cannot be opened: ") + std::strerror(errno));
    return nullptr;
  }
  fcntl(fd.get(), F_SETFD, FD_CLOEXEC);
  struct stat info {};
  if (const std::string refusal = ObjectRefusal(fd.get(), info); !refusal.empty()) {
    tell(refusal);
    return nullptr;
  }
  if (info.st_size <= 0) return nullptr;
  return std::make_unique<PosixMappedRegion>(std::move(fd), static_cast<std::size_t>(info.st_size));
}

}  // namespace merrow::platform::posix
