/*
 * Works out which folder holds the sockets, creates it and checks its owner and mode.
 * RuntimeDirPath reads the environment and touches no files. EnsureRuntimeDir creates what is
 * missing and then puts the result through CheckRuntimeDir, which can also be called alone to look
 * without creating. Failures leave their reason in error; success does not change it.
 */
#include "platform/posix/runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace merrow::platform::posix {

namespace {

// Unset and empty variables both give an empty string, so RuntimeDirPath moves on to its next
// choice for either.
std::string NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// mkdir that treats an existing directory as success.
bool MakeOneDir(const std::string& path, std::string& error) {
  if (mkdir(path.c_str(), 0700) == 0) {
    // The umask must not widen or narrow what we asked for.
    chmod(path.c_str(), 0700);
    return true;
  }
  // Saved at once because the stat below may overwrite errno.
  const int mkdirError = errno;
  struct stat info {};
  if (mkdirError == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return true;
  }
  error = "cannot create folder " + path + ": " +
          (mkdirError == EEXIST ? std::string("exists and is not a folder")
                                : std::string(std::strerror(mkdirError)));
  return false;
}

}  // namespace

std::string RuntimeDirPath() {
  std::string simDir = NonEmptyEnv("MERROW_SIM_DIR");
  if (!simDir.empty()) return simDir;
  std::string xdgDir = NonEmptyEnv("XDG_RUNTIME_DIR");
  if (!xdgDir.empty()) return xdgDir + "/merrow-sim";
  return "/tmp/merrow-sim-" + std::to_string(getuid());
}

bool EnsureRuntimeDir(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "the runtime folder's path is empty";
    return false;
  }
  // Creates the parents from the top down. The search starts at 1 to pass over a leading "/":
  // "/tmp/x/y" gives "/tmp" and then "/tmp/x", and the full path follows after the loop.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    // In "/a//b" the second slash would name "/a/" again, so it is skipped.
    if (path[slash - 1] == '/') continue;
    if (!MakeOneDir(path.substr(0, slash), error)) return false;
  }
  // With a trailing slash the loop has already created the last folder.
  if (path.back() != '/' && !MakeOneDir(path, error)) return false;

  // MakeOneDir accepts an existing folder whatever its owner or mode, so the final folder is
  // checked here; the parents are not.
  return CheckRuntimeDir(path, error) == RuntimeDirCheck::kTrusted;
}

RuntimeDirCheck CheckRuntimeDir(const std::string& path, std::string& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = "cannot examine folder " + path + ": " + std::strerror(errno);
    return errno == ENOENT ? RuntimeDirCheck::kMissing : RuntimeDirCheck::kRefused;
  }
  if (!S_ISDIR(info.st_mode)) {
    error = "the runtime folder " + path + " is no folder";
    return RuntimeDirCheck::kRefused;
  }
  // Another user's folder (say a planted /tmp/merrow-sim-<uid>), or one others may write to,
  // could hold a socket that spoofs our servers.
  if (info.st_uid != geteuid()) {
    error = "the runtime folder " + path + " belongs to another user (uid " +
            std::to_string(info.st_uid) + ")";
    return RuntimeDirCheck::kRefused;
  }
  // Any group or other bit refuses the folder: 0750 & 077 leaves 050, while 0700 leaves 0.
  if ((info.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    error = "the runtime folder " + path + " is open to others (mode " + mode + ")";
    return RuntimeDirCheck::kRefused;
  }
  return RuntimeDirCheck::kTrusted;
}

}  // namespace merrow::platform::posix
