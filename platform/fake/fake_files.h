#pragma once
// In-memory files for unit tests: a program folder, files found without regard to the case of
// their paths (as on Windows), lines appended to them, whole files written, and the failures
// of opening, reading, appending and writing.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace merrow::platform {

class FakeFiles : public Files {
 public:
  std::string programFolder = "C:\\MerrowZevFT";

  void SetFile(const std::string& ansiPath, std::string content);
  void RemoveFile(const std::string& ansiPath);
  // The file's bytes, or nothing when it does not exist.
  std::optional<std::string> Content(const std::string& ansiPath) const;

  // Failure injection. The file exists (created empty when missing) and opening it fails
  // with the reason.
  void FailOpen(const std::string& ansiPath, std::string reason);
  // Reading the file fails with the reason once this many bytes have been read.
  void FailReadAfter(const std::string& ansiPath, std::size_t bytes, std::string reason);
  bool failAppend = false;  // every append fails and leaves the files unchanged
  // Creating or replacing the file fails with the reason and leaves the files unchanged.
  void FailWrite(const std::string& ansiPath, std::string reason);

  // What happened.
  int opens() const { return opens_; }
  int openFiles() const { return *openFiles_; }

  std::string ProgramFolder() override { return programFolder; }
  bool Exists(const std::string& ansiPath) override;
  TextFile OpenForReading(const std::string& ansiPath) override;
  bool AppendLine(const std::string& ansiPath, std::string_view text) override;
  void WriteWholeFile(const std::string& ansiPath, std::span<const std::uint8_t> bytes) override;

 private:
  struct File {
    std::string content;
    std::optional<std::string> openFailure;
    std::optional<std::size_t> readFailsAfterBytes;
    std::string readFailure;
  };
  File* Find(const std::string& ansiPath);
  const File* Find(const std::string& ansiPath) const;
  File& FindOrAdd(const std::string& ansiPath);

  std::map<std::string, File> files_;
  int opens_ = 0;
  std::shared_ptr<int> openFiles_ = std::make_shared<int>(0);
  std::vector<std::pair<std::string, std::string>> writeFailures_;  // path, reason
};

}  // namespace merrow::platform
