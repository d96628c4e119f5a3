/*
 * Lets one holder at a time claim a program folder, through an exclusive flock on a file in the
 * runtime directory. Claim tries the lock without waiting; the winner writes its process id into
 * the file, and a loser reads it from there. The open descriptor is the claim and is kept until
 * the lock object is destroyed.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/instance_lock.h"
#include "platform/posix/runtime_dir.h"

namespace merrow::platform {
namespace {

class PosixInstanceLock final : public InstanceLock {
 public:
  explicit PosixInstanceLock(const char* programName) : programName_(programName) {}
  PosixInstanceLock(const PosixInstanceLock&) = delete;
  PosixInstanceLock& operator=(const PosixInstanceLock&) = delete;
  ~PosixInstanceLock() override {
    // Closing releases the flock. The file stays, and the next claimant opens it again.
    if (descriptor_ >= 0) close(descriptor_);
  }

  bool Claim(const std::string& programFolder, std::uint32_t& holderProcessId) override {
    const std::string folder = posix::RuntimeDirPath();
    std::string error;
    if (!posix::EnsureRuntimeDir(folder, error)) {
      throw std::runtime_error("Cannot claim the program folder: " + error);
    }
    const std::string path = folder + "/" + InstanceLockName(programName_, programFolder);
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      throw std::runtime_error("Cannot claim the program folder: " + path + ": " +
                               std::strerror(errno));
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      holderProcessId = HolderIn(descriptor);
      close(descriptor);
      return false;
    }
    const std::string pid = std::to_string(getpid());
    // Without truncation a shorter id would keep old digits: 987 written over 12345 would read as
    // 98745.
    if (ftruncate(descriptor, 0) != 0 ||
        pwrite(descriptor, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
      close(descriptor);
      throw std::runtime_error("Cannot claim the program folder: " + path + ": " +
                               std::strerror(errno));
    }
    descriptor_ = descriptor;
    return true;
  }

 private:
  static std::uint32_t HolderIn(int descriptor) {
    char text[16] = {};
    const ssize_t got = pread(descriptor, text, sizeof text - 1, 0);
    // 0 stands for an unknown holder, such as one that has the lock but has not written its id
    // yet.
    if (got <= 0) return 0;
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
  }

  // Only the pointer is kept, so the text must outlive this object.
  const char* programName_;
  int descriptor_ = -1;
};

}  // namespace

std::unique_ptr<InstanceLock> MakeSystemInstanceLock(const char* programName) {
  return std::make_unique<PosixInstanceLock>(programName);
}

}  // namespace merrow::platform
