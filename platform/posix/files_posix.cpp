/*
 * Gives the program its file access on POSIX: finding its own folder and testing, reading,
 * appending to and rewriting files. Paths go through posix::ResolveAnsiPath just before the system
 * call, while errors carry the path as the caller gave it. Reading and rewriting report failure by
 * throwing a FileError, whereas Exists and AppendLine answer false. An opened file's descriptor
 * passes to a PosixFileSource inside the returned TextFile; the two writing methods close theirs
 * before they return.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "formats/little_endian.h"
#include "platform/cp1252_utf8.h"
#include "platform/files.h"
#include "platform/posix/ansi_path.h"

namespace merrow::platform {
namespace {

constexpr const char* kNotRegular = "It is not a regular file.";

std::string ErrnoText(int error) {
  return Utf8ToCp1252(std::strerror(error));
}

FileProblem ProblemOf(int error) {
  // Several errno values share one problem: ENOTDIR, a path that runs through something other than
  // a folder, counts as not found just like ENOENT. ErrnoError passes the raw number on as well,
  // so nothing is lost by the grouping.
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileProblem::kNotFound;
    case EACCES:
    case EPERM:
      return FileProblem::kNoAccess;
    case EBUSY:
    case ETXTBSY:
      return FileProblem::kInUse;
    case EISDIR:
      return FileProblem::kIsFolder;
    default:
      return FileProblem::kOther;
  }
}

FileError ErrnoError(const std::string& action, const std::string& ansiPath, int error) {
  return FileError(action, ansiPath, ErrnoText(error), ProblemOf(error),
                   static_cast<std::uint32_t>(error));
}

class PosixFileSource final : public FileSource {
 public:
  PosixFileSource(int descriptor, std::string ansiPath)
      : descriptor_(descriptor), ansiPath_(std::move(ansiPath)) {}
  // A copy would close the same descriptor a second time.
  PosixFileSource(const PosixFileSource&) = delete;
  PosixFileSource& operator=(const PosixFileSource&) = delete;
  ~PosixFileSource() override { close(descriptor_); }

  std::size_t Read(char* into, std::size_t capacity) override {
    for (;;) {
      const ssize_t got = read(descriptor_, into, capacity);
      // Zero is the end of the file and goes back to the caller as it is; only a read broken off
      // by a signal is tried again.
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw ErrnoError("Cannot read", ansiPath_, errno);
    }
  }

 private:
  int descriptor_;
  std::string ansiPath_;
};

// write may take fewer bytes than offered: of 10 bytes it may take 4, and the next round offers
// the 6 from offset 4. On false, errno still holds the error of the failed write, which
// WriteWholeFile reads. Empty input succeeds without a write.
bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = write(descriptor, bytes.data() + written, bytes.size() - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(put);
  }
  return true;
}

class PosixFiles final : public Files {
 public:
  std::string ProgramFolder() override {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminator and cuts a long target silently, so a result that fills the
    // buffer may be incomplete and is refused.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
      throw ErrnoError("Cannot find the folder of", "/proc/self/exe", errno);
    }
    path.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.find_last_of('/');
    // "/opt/app/run" becomes "/opt/app", but for "/run" the slash itself is the folder and has to
    // stay.
    path.resize(slash == 0 ? 1 : slash);
    return Utf8ToCp1252(path);
  }

  bool Exists(const std::string& ansiPath) override {
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file counts. A folder, a device or any
    // failure of stat gives false.
    return stat(posix::ResolveAnsiPath(ansiPath).c_str(), &status) == 0 && S_ISREG(status.st_mode);
  }

  TextFile OpenForReading(const std::string& ansiPath) override {
    // O_NONBLOCK: opening a named pipe would wait for a writer before the check below.
    const int descriptor = open(posix::ResolveAnsiPath(ansiPath).c_str(),
                                O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) throw ErrnoError("Cannot open", ansiPath, errno);
    // The source owns the descriptor from here on, so each throw below closes it.
    auto source = std::make_unique<PosixFileSource>(descriptor, ansiPath);
    struct stat status {};
    if (fstat(descriptor, &status) != 0) throw ErrnoError("Cannot open", ansiPath, errno);
    if (S_ISDIR(status.st_mode))
      throw FileError("Cannot open", ansiPath, "It is a folder.", FileProblem::kIsFolder);
    if (!S_ISREG(status.st_mode)) {
      throw FileError("Cannot open", ansiPath, kNotRegular, FileProblem::kNotRegularFile);
    }
    // The flag was needed only for the open; reads through the source are to block as usual.
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      throw ErrnoError("Cannot open", ansiPath, errno);
    }
    return TextFile(std::move(source), ansiPath);
  }

  bool AppendLine(const std::string& ansiPath, std::string_view text) override {
    const int descriptor = open(posix::ResolveAnsiPath(ansiPath).c_str(),
                                O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) return false;
    // Text and line end go out from one buffer, and O_APPEND puts each write at the current end of
    // the file.
    std::string line(text);
    line += "\r\n";
    const bool written = WriteAll(descriptor, formats::BytesOf(line));
    // Closed in a statement of its own, so that a failed write does not skip it. An error that
    // shows up only at close also makes the result false.
    const bool closed = close(descriptor) == 0;
    return written && closed;
  }

  void WriteWholeFile(const std::string& ansiPath, std::span<const std::uint8_t> bytes) override {
    // O_NONBLOCK: opening a named pipe would wait for a reader; without one it fails at once
    // (ENXIO). Nothing is cut short before the file is known to be a regular one.
    const int descriptor = open(posix::ResolveAnsiPath(ansiPath).c_str(),
                                O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (descriptor < 0) {
      if (errno == ENXIO) {
        throw FileError("Cannot create", ansiPath, kNotRegular, FileProblem::kNotRegularFile);
      }
      throw ErrnoError("Cannot create", ansiPath, errno);
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
      const int statError = errno;
      const bool regular = S_ISREG(status.st_mode);
      close(descriptor);
      if (regular) throw ErrnoError("Cannot create", ansiPath, statError);
      throw FileError("Cannot create", ansiPath, kNotRegular, FileProblem::kNotRegularFile);
    }
    // Emptied by hand because the open leaves out O_TRUNC. The old content is gone from here on,
    // even if the write below fails.
    if (ftruncate(descriptor, 0) != 0) {
      const int truncateError = errno;
      close(descriptor);
      throw ErrnoError("Cannot write", ansiPath, truncateError);
    }
    const bool written = WriteAll(descriptor, bytes);
    // Kept before close, which may overwrite errno. If both fail, the write's error is the one
    // reported.
    const int writeError = errno;
    if (close(descriptor) != 0 || !written) {
      throw ErrnoError("Cannot write", ansiPath, written ? errno : writeError);
    }
  }
};

}  // namespace

std::unique_ptr<Files> MakeSystemFiles() {
  return std::make_unique<PosixFiles>();
}

}  // namespace merrow::platform
