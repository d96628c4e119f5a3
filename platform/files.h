#pragma once
// The files the programs read and write: the folder a program runs from, whether a file
// exists, text files read line by line, lines appended to a log, and whole files written.
// Paths are ANSI (Windows-1252) texts with "\" between folders; the POSIX stand-in turns "\"
// into "/", converts the names to UTF-8 and finds a name in its folder without regard to case
// when the exact name is not there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace merrow::platform {

// What went wrong with a file, for a text in the reader's own language.
enum class FileProblem {
  kNotFound,        // the file or its folder does not exist
  kNoAccess,        // the user may not open it
  kInUse,           // another program holds it
  kIsFolder,        // the path names a folder
  kNotRegularFile,  // a device, a pipe or a socket
  kLineTooLong,     // a line is longer than TextFile::kMostLineBytes
  kOther,           // systemCode() tells, when it is not 0
};

// A file that cannot be opened, read or written. what() names the action, the file and the
// reason; the reason is the system's own text, in the system's language.
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& action, const std::string& ansiPath, const std::string& reason,
            FileProblem problem = FileProblem::kOther, std::uint32_t systemCode = 0);
  const std::string& action() const { return action_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }
  FileProblem problem() const { return problem_; }
  // The system's error number (a Windows error code, or errno natively); 0 when none.
  std::uint32_t systemCode() const { return systemCode_; }

 private:
  std::string action_;
  std::string path_;
  std::string reason_;
  FileProblem problem_;
  std::uint32_t systemCode_;
};

// The bytes of an open file, read in pieces; closed when destroyed.
class FileSource {
 public:
  virtual ~FileSource() = default;
  // Fills up to capacity bytes; 0 only at the end of the file. Throws FileError.
  virtual std::size_t Read(char* into, std::size_t capacity) = 0;
};

// A text file read line by line. A line ends at a carriage return, a carriage return
// followed by a line feed, or a lone line feed; the line end is not part of the line. A last
// line without a line end still counts, an empty file has no lines. A line holds at most
// kMostLineBytes bytes.
class TextFile {
 public:
  static constexpr std::size_t kMostLineBytes = 64 * 1024;

  // ansiPath: the file's path, for the errors.
  TextFile(std::unique_ptr<FileSource> source, std::string ansiPath);
  TextFile(TextFile&&) noexcept;
  TextFile& operator=(TextFile&&) noexcept;
  ~TextFile();

  bool AtEnd();
  // The bytes of the file taken by the lines read so far, line ends included.
  std::uint64_t BytesRead() const { return sourceBytes_ - (buffer_.size() - position_); }
  // The next line, or "" at the end. Throws FileError when the file cannot be read, and
  // "Cannot read" with the reason "Line N is longer than 65536 bytes." (N from 1) once a
  // line grows past the limit; the rest of that line is not read.
  std::string ReadLine();
  // Closes the file early; it is closed anyway when the TextFile goes.
  void Close();

 private:
  bool FillBuffer();
  int PeekByte();

  std::unique_ptr<FileSource> source_;
  std::string ansiPath_;
  std::size_t linesRead_ = 0;
  std::string buffer_;
  std::size_t position_ = 0;
  bool sourceAtEnd_ = false;
  std::uint64_t sourceBytes_ = 0;
};

class Files {
 public:
  virtual ~Files() = default;
  // The folder that holds the program, without a closing "\". Throws FileError.
  virtual std::string ProgramFolder() = 0;
  // Whether a file (not a folder) of that path exists.
  virtual bool Exists(const std::string& ansiPath) = 0;
  // Opens an existing regular file for reading; never creates one, and never waits for a
  // pipe's writer. Throws FileError: "Cannot open" with the reason "It is a folder." or "It
  // is not a regular file." for a folder, a device, a pipe or a socket.
  virtual TextFile OpenForReading(const std::string& ansiPath) = 0;
  // Opens the file for appending (creating it when missing), writes the text followed by a
  // carriage return and a line feed, and closes it. False when any step failed.
  virtual bool AppendLine(const std::string& ansiPath, std::string_view text) = 0;
  // Creates the file, or replaces what it held, with the bytes; never waits for a pipe's
  // reader. Throws FileError: "Cannot create" when the file cannot be opened for writing (the
  // reason "It is not a regular file." for a device, a pipe or a socket), "Cannot write" when
  // writing fails.
  virtual void WriteWholeFile(const std::string& ansiPath, std::span<const std::uint8_t> bytes) = 0;
};

// The implementation of the build: the Win32 file API on Windows, POSIX elsewhere.
std::unique_ptr<Files> MakeSystemFiles();

}  // namespace merrow::platform
