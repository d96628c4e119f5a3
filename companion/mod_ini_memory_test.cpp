// The settings reader's memory on a large file: it reads and checks line by line, so a file
// of 30 MB of blank lines, or one that grows while it is read, is refused at the size limit
// while the reader holds little more than one line. The bytes held are counted by this
// program's own operator new.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "companion/mod_ini.h"
#include "platform/files.h"

namespace {

std::atomic<std::size_t> gBytesHeld{0};
std::atomic<std::size_t> gMostBytesHeld{0};
constexpr std::size_t kHeaderBytes = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeaderBytes));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  const std::size_t held = gBytesHeld += size;
  std::size_t most = gMostBytesHeld.load();
  while (held > most && !gMostBytesHeld.compare_exchange_weak(most, held)) {
  }
  return block + kHeaderBytes;
}

void Free(void* pointer) {
  if (pointer == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeaderBytes;
  gBytesHeld -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* pointer) noexcept {
  Free(pointer);
}
void operator delete[](void* pointer) noexcept {
  Free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  Free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  Free(pointer);
}

namespace merrow::companion {
namespace {

constexpr const char* kPath = "C:\\MerrowZevFT\\MerrowZevFT.ini";

// A file of a header line and then blank lines, made as it is read: totalBytes in all, or
// without end when none is given, as a file that another program keeps writing.
class BlankLinesSource final : public platform::FileSource {
 public:
  explicit BlankLinesSource(std::optional<std::uint64_t> totalBytes) : totalBytes_(totalBytes) {}
  std::size_t Read(char* into, std::size_t capacity) override {
    static constexpr std::string_view kHeader = "[Merrow Zev]\r\n";
    std::size_t got = 0;
    while (got < capacity && (!totalBytes_ || given_ < *totalBytes_)) {
      into[got++] = given_ < kHeader.size() ? kHeader[static_cast<std::size_t>(given_)] : '\n';
      ++given_;
    }
    return got;
  }
  std::uint64_t given() const { return given_; }

 private:
  std::optional<std::uint64_t> totalBytes_;
  std::uint64_t given_ = 0;
};

class BlankLinesFiles final : public platform::Files {
 public:
  explicit BlankLinesFiles(std::optional<std::uint64_t> totalBytes) : totalBytes_(totalBytes) {}
  std::string ProgramFolder() override { return "C:\\MerrowZevFT"; }
  bool Exists(const std::string&) override { return true; }
  platform::TextFile OpenForReading(const std::string& ansiPath) override {
    auto source = std::make_unique<BlankLinesSource>(totalBytes_);
    source_ = source.get();
    return platform::TextFile(std::move(source), ansiPath);
  }
  bool AppendLine(const std::string&, std::string_view) override { return false; }
  void WriteWholeFile(const std::string&, std::span<const std::uint8_t>) override {}
  std::uint64_t given() const { return source_ == nullptr ? 0 : source_->given(); }

 private:
  std::optional<std::uint64_t> totalBytes_;
  BlankLinesSource* source_ = nullptr;
};

// Far below what the 30 MB file held as lines (each an empty string of 32 bytes), and far
// above the line, the read buffer and the texts of the refusal.
constexpr std::size_t kMostBytesHeld = 256 * 1024;

TEST(SettingsMemoryTest, ALargeOrGrowingFileIsRefusedAtTheLimitHoldingLittle) {
  for (const std::optional<std::uint64_t> totalBytes :
       {std::optional<std::uint64_t>(30u * 1024 * 1024), std::optional<std::uint64_t>()}) {
    BlankLinesFiles files(totalBytes);
    modINI ini(files, kPath);
    const std::size_t heldBefore = gBytesHeld.load();
    gMostBytesHeld = heldBefore;
    try {
      ini.ReadSettings();
      ADD_FAILURE() << "a file past the limit was read";
    } catch (const SettingsError& error) {
      EXPECT_EQ(error.problem().kind, SettingsProblem::Kind::kTooLarge);
    }
    EXPECT_LT(gMostBytesHeld.load() - heldBefore, kMostBytesHeld);
    EXPECT_LT(files.given(), modINI::kMostFileBytes + 64 * 1024) << "read no further than needed";
  }
}

}  // namespace
}  // namespace merrow::companion
