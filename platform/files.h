#pragma once
// The files the companion program reads and writes: the folder it runs from, whether a file
// exists, text files read line by line, and lines appended to a log. Paths are ANSI
// (Windows-1252) texts with "\" between folders; the POSIX stand-in turns "\" into "/",
// converts the names to UTF-8 and finds a name in its folder without regard to case when
// the exact name is not there.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace merrow::platform {

// A file that cannot be opened or read. what() names the file and the reason.
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& action, const std::string& ansiPath, const std::string& reason);
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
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
// line without a line end still counts, an empty file has no lines.
class TextFile {
 public:
  explicit TextFile(std::unique_ptr<FileSource> source);
  TextFile(TextFile&&) noexcept;
  TextFile& operator=(TextFile&&) noexcept;
  ~TextFile();

  bool AtEnd();
  // The next line, or "" at the end. Throws FileError when the file cannot be read.
  std::string ReadLine();
  // Closes the file early; it is closed anyway when the TextFile goes.
  void Close();

 private:
  bool FillBuffer();
  int PeekByte();

  std::unique_ptr<FileSource> source_;
  std::string buffer_;
  std::size_t position_ = 0;
  bool sourceAtEnd_ = false;
};

class Files {
 public:
  virtual ~Files() = default;
  // The folder that holds the program, without a closing "\". Throws FileError.
  virtual std::string ProgramFolder() = 0;
  // Whether a file (not a folder) of that path exists.
  virtual bool Exists(const std::string& ansiPath) = 0;
  // Opens an existing file for reading; never creates one. Throws FileError.
  virtual TextFile OpenForReading(const std::string& ansiPath) = 0;
  // Opens the file for appending (creating it when missing), writes the text followed by a
  // carriage return and a line feed, and closes it. False when any step failed.
  virtual bool AppendLine(const std::string& ansiPath, std::string_view text) = 0;
};

// The implementation of the build: the Win32 file API on Windows, POSIX elsewhere.
std::unique_ptr<Files> MakeSystemFiles();

}  // namespace merrow::platform
