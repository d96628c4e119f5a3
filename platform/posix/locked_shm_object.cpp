/*
 * Creates a named object and locks it without waiting, or removes one whose lock is free to take.
 * Removing only frees the name; the caller still has to create the object.
 */
#include "platform/posix/locked_shm_object.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>

#include <cerrno>

namespace merrow::platform::posix {

OwnedFd CreateLockedObject(const std::string& shmName) {
  OwnedFd fd(shm_open(shmName.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600));
  if (!fd.valid()) return fd;
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    // Kept because the clean-up calls may overwrite the errno the caller reads.
    const int error = errno;
    fd.Reset();
    shm_unlink(shmName.c_str());
    errno = error;
  }
  return fd;
}

bool TakeOverAbandoned(const std::string& shmName) {
  const OwnedFd fd(shm_open(shmName.c_str(), O_RDWR, 0));
  if (!fd.valid()) return errno == ENOENT;
  const bool abandoned = flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
  if (abandoned) shm_unlink(shmName.c_str());
  errno = EEXIST;
  return abandoned;
}

}  // namespace merrow::platform::posix
