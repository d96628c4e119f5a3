#pragma once
// A regular file opened for reading at any offset, for a file another program may replace by
// anything while it is followed: opening never waits (a named pipe's open would wait for a
// writer) and what is not a regular file is refused.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace merrow::platform::posix {

class RegularFile {
 public:
  // The file of that (native) path; null when there is none. Throws FileError "Cannot open":
  // the reason "It is a folder." or "It is not a regular file." for a folder, a device, a pipe
  // or a socket, the system's reason for any other failure.
  static std::unique_ptr<RegularFile> OpenForReading(const std::string& path);

  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  // Its size now. Throws FileError.
  std::uint64_t SizeBytes() const;
  // Reads up to into.size() bytes from the offset; fewer only at the end of the file. Throws
  // FileError.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

 private:
  RegularFile(int descriptor, std::string ansiPath);

  int descriptor_;
  std::string path_;  // Windows-1252, for the errors
};

}  // namespace merrow::platform::posix
