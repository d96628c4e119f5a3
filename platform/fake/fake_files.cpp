/*
 * Keeps files as strings in a map and plays out the failures a test has set up on them. Lookups go
 * through Find, which ignores case, and the setters add a missing file through FindOrAdd. Opening
 * copies the content and its read failure into a source of its own, so later changes to the file
 * do not reach a reader already open. Open and read failures live in the file's entry, whereas
 * write failures are a separate list.
 */
#include "platform/fake/fake_files.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/cp1252.h"

namespace merrow::platform {
namespace {

// Serves a copy of the file's bytes as they were when it was opened.
class FakeFileSource final : public FileSource {
 public:
  FakeFileSource(std::string ansiPath, std::string content,
                 std::optional<std::size_t> failsAfterBytes, std::string failure,
                 std::shared_ptr<int> openFiles)
      : ansiPath_(std::move(ansiPath)),
        content_(std::move(content)),
        failsAfterBytes_(failsAfterBytes),
        failure_(std::move(failure)),
        openFiles_(std::move(openFiles)) {
    // The counter is shared, so it stays valid even if a source outlives the FakeFiles that opened
    // it.
    ++*openFiles_;
  }
  FakeFileSource(const FakeFileSource&) = delete;
  FakeFileSource& operator=(const FakeFileSource&) = delete;
  ~FakeFileSource() override { --*openFiles_; }

  std::size_t Read(char* into, std::size_t capacity) override {
    std::size_t end = content_.size();
    if (failsAfterBytes_) {
      // With 10 bytes, a limit of 4 and a capacity of 8, the first read returns 4 bytes and the
      // second throws. A limit equal to the file's size throws where the end would otherwise be
      // reported as 0; a larger one has no effect.
      if (position_ >= *failsAfterBytes_) throw FileError("Cannot read", ansiPath_, failure_);
      end = std::min(end, *failsAfterBytes_);
    }
    const std::size_t count = std::min(capacity, end - position_);
    std::copy_n(content_.data() + position_, count, into);
    position_ += count;
    return count;
  }

 private:
  std::string ansiPath_;
  std::string content_;
  std::optional<std::size_t> failsAfterBytes_;
  std::string failure_;
  std::shared_ptr<int> openFiles_;
  std::size_t position_ = 0;
};

}  // namespace

// The map orders its keys by exact bytes, so a keyed lookup would miss other spellings; hence the
// walk over all entries.
FakeFiles::File* FakeFiles::Find(const std::string& ansiPath) {
  for (auto& [path, file] : files_) {
    if (EqualsIgnoringCaseCp1252(path, ansiPath)) return &file;
  }
  return nullptr;
}

const FakeFiles::File* FakeFiles::Find(const std::string& ansiPath) const {
  return const_cast<FakeFiles*>(this)->Find(ansiPath);
}

// An existing file keeps the spelling it was first added under, so two spellings never make two
// entries.
FakeFiles::File& FakeFiles::FindOrAdd(const std::string& ansiPath) {
  if (File* file = Find(ansiPath)) return *file;
  return files_[ansiPath];
}

// Only the content is replaced: failures set earlier for this path stay until RemoveFile drops the
// whole entry.
void FakeFiles::SetFile(const std::string& ansiPath, std::string content) {
  FindOrAdd(ansiPath).content = std::move(content);
}

void FakeFiles::RemoveFile(const std::string& ansiPath) {
  std::erase_if(files_,
                [&](const auto& entry) { return EqualsIgnoringCaseCp1252(entry.first, ansiPath); });
}

std::optional<std::string> FakeFiles::Content(const std::string& ansiPath) const {
  const File* file = Find(ansiPath);
  if (file == nullptr) return std::nullopt;
  return file->content;
}

void FakeFiles::FailOpen(const std::string& ansiPath, std::string reason) {
  FindOrAdd(ansiPath).openFailure = std::move(reason);
}

void FakeFiles::FailReadAfter(const std::string& ansiPath, std::size_t bytes, std::string reason) {
  File& file = FindOrAdd(ansiPath);
  file.readFailsAfterBytes = bytes;
  file.readFailure = std::move(reason);
}

bool FakeFiles::Exists(const std::string& ansiPath) {
  return Find(ansiPath) != nullptr;
}

TextFile FakeFiles::OpenForReading(const std::string& ansiPath) {
  const File* file = Find(ansiPath);
  if (file == nullptr)
    throw FileError("Cannot open", ansiPath, "The file does not exist.", FileProblem::kNotFound);
  if (file->openFailure) throw FileError("Cannot open", ansiPath, *file->openFailure);
  // Counts successful opens only, since both failures above throw first.
  ++opens_;
  return TextFile(
      std::make_unique<FakeFileSource>(ansiPath, file->content, file->readFailsAfterBytes,
                                       file->readFailure, openFiles_),
      ansiPath);
}

bool FakeFiles::AppendLine(const std::string& ansiPath, std::string_view text) {
  if (failAppend) return false;
  File& file = FindOrAdd(ansiPath);
  file.content.append(text);
  file.content += "\r\n";
  return true;
}

void FakeFiles::FailWrite(const std::string& ansiPath, std::string reason) {
  // Kept apart from files_, so the path need not exist and the failure outlasts RemoveFile. If a
  // path is listed twice, the first reason is the one thrown.
  writeFailures_.emplace_back(ansiPath, std::move(reason));
}

void FakeFiles::WriteWholeFile(const std::string& ansiPath, std::span<const std::uint8_t> bytes) {
  // Checked before FindOrAdd, so that a failed write does not leave an empty new file behind.
  for (const auto& [path, reason] : writeFailures_) {
    if (EqualsIgnoringCaseCp1252(path, ansiPath))
      throw FileError("Cannot create", ansiPath, reason);
  }
  FindOrAdd(ansiPath).content.assign(bytes.begin(), bytes.end());
}

}  // namespace merrow::platform
