/*
 * Opens a file, makes sure that it is a regular one, and reads its size and bytes through the
 * descriptor. The checks ask the open descriptor, not the path, so they hold for the very file
 * that is read later, even if the path is replaced meanwhile.
 */
#include "platform/posix/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp1252_utf8.h"
#include "platform/files.h"

namespace merrow::platform::posix {
namespace {

std::string ErrnoText(int error) {
  return Utf8ToCp1252(std::strerror(error));
}

}  // namespace

std::unique_ptr<RegularFile> RegularFile::OpenForReading(const std::string& path) {
  // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return nullptr;
    throw FileError("Cannot open", Utf8ToCp1252(path), ErrnoText(errno));
  }
  // The object owns the descriptor before the checks, so its destructor closes it when one of them
  // throws.
  std::unique_ptr<RegularFile> file(new RegularFile(descriptor, Utf8ToCp1252(path)));
  struct stat status {};
  if (fstat(descriptor, &status) != 0)
    throw FileError("Cannot open", file->path_, ErrnoText(errno));
  if (S_ISDIR(status.st_mode)) throw FileError("Cannot open", file->path_, "It is a folder.");
  if (!S_ISREG(status.st_mode)) {
    throw FileError("Cannot open", file->path_, "It is not a regular file.");
  }
  return file;
}

RegularFile::RegularFile(int descriptor, std::string ansiPath)
    : descriptor_(descriptor), path_(std::move(ansiPath)) {}

RegularFile::~RegularFile() {
  close(descriptor_);
}

std::uint64_t RegularFile::SizeBytes() const {
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) throw FileError("Cannot read", path_, ErrnoText(errno));
  return static_cast<std::uint64_t>(status.st_size);
}

std::size_t RegularFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
  std::size_t done = 0;
  while (done < into.size()) {
    // pread may return less than asked, so each turn continues behind the bytes already read; it
    // leaves the descriptor's own file position alone.
    const ssize_t got = pread(descriptor_, into.data() + done, into.size() - done,
                              static_cast<off_t>(offset + done));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError("Cannot read", path_, ErrnoText(errno));
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace merrow::platform::posix
