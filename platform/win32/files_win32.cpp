#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/files.h"

namespace merrow::platform {
namespace {

// Splits large writes: 0x280000 bytes are asked for as two pieces of 0x100000 and one of 0x80000,
// provided each is written in full.
constexpr DWORD kLargestWriteBytes = 0x100000;

std::string SystemErrorText(DWORD error) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system stores the address of its own buffer in text, hence the cast,
  // and LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 alone, as no
  // arguments are passed for them.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length == 0 ? "" : std::string(text, length);
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) {
    reason.pop_back();
  }
  if (reason.empty()) reason = "Error " + std::to_string(error) + ".";
  return reason;
}

FileProblem ProblemOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return FileProblem::kNotFound;
    case ERROR_ACCESS_DENIED:
      return FileProblem::kNoAccess;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileProblem::kInUse;
    default:
      return FileProblem::kOther;
  }
}

FileError SystemError(const std::string& action, const std::string& ansiPath, DWORD error) {
  return FileError(action, ansiPath, SystemErrorText(error), ProblemOf(error), error);
}

class Win32FileSource final : public FileSource {
 public:
  Win32FileSource(HANDLE file, std::string ansiPath)
      : file_(file), ansiPath_(std::move(ansiPath)) {}
  Win32FileSource(const Win32FileSource&) = delete;
  Win32FileSource& operator=(const Win32FileSource&) = delete;
  ~Win32FileSource() override { CloseHandle(file_); }

  std::size_t Read(char* into, std::size_t capacity) override {
    DWORD got = 0;
    const DWORD wanted = capacity > 0x10000 ? 0x10000 : static_cast<DWORD>(capacity);
    if (!ReadFile(file_, into, wanted, &got, nullptr)) {
      throw SystemError("Cannot read", ansiPath_, GetLastError());
    }
    return got;
  }

 private:
  HANDLE file_;
  std::string ansiPath_;
};

class Win32Files final : public Files {
 public:
  std::string ProgramFolder() override {
    std::string path(MAX_PATH, '\0');
    for (;;) {
      const DWORD length =
          GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length == 0) {
        throw SystemError("Cannot find the folder of", "the program", GetLastError());
      }
      if (length < path.size()) {
        path.resize(length);
        break;
      }
      path.resize(path.size() * 2);
    }
    const std::size_t backslash = path.find_last_of('\\');
    if (backslash != std::string::npos) path.resize(backslash);
    return path;
  }

  bool Exists(const std::string& ansiPath) override {
    const DWORD attributes = GetFileAttributesA(ansiPath.c_str());
    // A folder counts as absent, and so does a path whose attributes cannot be read.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  TextFile OpenForReading(const std::string& ansiPath) override {
    HANDLE file = CreateFileA(ansiPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      throw SystemError("Cannot open", ansiPath, GetLastError());
    }
    auto source = std::make_unique<Win32FileSource>(file, ansiPath);
    // A device ("CON", "NUL", "COM1" under any extension) or a pipe opens as well, and
    // would give no end or wait for a writer.
    if (GetFileType(file) != FILE_TYPE_DISK) {
      throw FileError("Cannot open", ansiPath, "It is not a regular file.",
                      FileProblem::kNotRegularFile);
    }
    return TextFile(std::move(source), ansiPath);
  }

  bool AppendLine(const std::string& ansiPath, std::string_view text) override {
    // Append access without general write access puts each write at the current end of the file,
    // even when another process is adding to it. A file not there yet is created.
    HANDLE file =
        CreateFileA(ansiPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string line(text);
    line += "\r\n";
    bool written = true;
    std::size_t done = 0;
    // A partial write continues from where it stopped. One that reports success with 0 bytes
    // counts as failed, or the loop would never end.
    while (written && done < line.size()) {
      DWORD put = 0;
      written = WriteFile(file, line.data() + done, static_cast<DWORD>(line.size() - done), &put,
                          nullptr) != 0 &&
                put > 0;
      done += put;
    }
    const bool closed = CloseHandle(file) != 0;
    return written && closed;
  }

  void WriteWholeFile(const std::string& ansiPath, std::span<const std::uint8_t> bytes) override {
    HANDLE file = CreateFileA(ansiPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      throw SystemError("Cannot create", ansiPath, GetLastError());
    }
    // A device or a pipe opens as well, and a write to it may wait for its other end.
    if (GetFileType(file) != FILE_TYPE_DISK) {
      CloseHandle(file);
      throw FileError("Cannot create", ansiPath, "It is not a regular file.");
    }
    DWORD error = ERROR_SUCCESS;
    std::size_t done = 0;
    while (error == ERROR_SUCCESS && done < bytes.size()) {
      const std::size_t rest = bytes.size() - done;
      const DWORD wanted =
          rest > kLargestWriteBytes ? kLargestWriteBytes : static_cast<DWORD>(rest);
      DWORD put = 0;
      if (WriteFile(file, bytes.data() + done, wanted, &put, nullptr) == 0) {
        error = GetLastError();
      } else if (put == 0) {
        error = ERROR_WRITE_FAULT;
      }
      done += put;
    }
    if (CloseHandle(file) == 0 && error == ERROR_SUCCESS) error = GetLastError();
    if (error != ERROR_SUCCESS) throw SystemError("Cannot write", ansiPath, error);
  }
};

}  // namespace

std::unique_ptr<Files> MakeSystemFiles() {
  return std::make_unique<Win32Files>();
}

}  // namespace merrow::platform
