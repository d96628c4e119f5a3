/*
 * Splits a source's pieces into lines one byte at a time. ReadLine and AtEnd look at the next byte
 * through PeekByte, which has FillBuffer fetch another piece once the current one is used up. Only
 * ReadLine steps past a byte, so AtEnd consumes nothing.
 */
#include "platform/files.h"

#include <string>
#include <utility>

namespace merrow::platform {
namespace {

constexpr std::size_t kReadPieceBytes = 4096;
constexpr int kEndOfFile = -1;

std::string DescribeFileError(const std::string& action, const std::string& ansiPath,
                              const std::string& reason) {
  return action + " \"" + ansiPath + "\": " + reason;
}

}  // namespace

FileError::FileError(const std::string& action, const std::string& ansiPath,
                     const std::string& reason, FileProblem problem, std::uint32_t systemCode)
    : std::runtime_error(DescribeFileError(action, ansiPath, reason)),
      action_(action),
      path_(ansiPath),
      reason_(reason),
      problem_(problem),
      systemCode_(systemCode) {}

TextFile::TextFile(std::unique_ptr<FileSource> source, std::string ansiPath)
    : source_(std::move(source)), ansiPath_(std::move(ansiPath)) {}
TextFile::TextFile(TextFile&&) noexcept = default;
TextFile& TextFile::operator=(TextFile&&) noexcept = default;
TextFile::~TextFile() = default;

bool TextFile::FillBuffer() {
  if (position_ < buffer_.size()) return true;
  if (sourceAtEnd_ || source_ == nullptr) return false;
  buffer_.resize(kReadPieceBytes);
  const std::size_t got = source_->Read(buffer_.data(), buffer_.size());
  buffer_.resize(got);
  sourceBytes_ += got;
  position_ = 0;
  if (got == 0) sourceAtEnd_ = true;
  return got != 0;
}

int TextFile::PeekByte() {
  if (!FillBuffer()) return kEndOfFile;
  // Without the cast, 0xFF would become -1 where char is signed and pass for kEndOfFile.
  return static_cast<unsigned char>(buffer_[position_]);
}

bool TextFile::AtEnd() {
  return PeekByte() == kEndOfFile;
}

std::string TextFile::ReadLine() {
  std::string line;
  ++linesRead_;
  for (;;) {
    const int byte = PeekByte();
    if (byte == kEndOfFile) return line;
    ++position_;
    if (byte == '\n') return line;
    if (byte == '\r') {
      // This peek may fetch the next piece, so a pair split across two pieces still ends just one
      // line.
      if (PeekByte() == '\n') ++position_;
      return line;
    }
    // Tested after the line ends, so a line of exactly 65536 bytes passes and one more byte
    // throws.
    if (line.size() == kMostLineBytes) {
      throw FileError("Cannot read", ansiPath_,
                      "Line " + std::to_string(linesRead_) + " is longer than " +
                          std::to_string(kMostLineBytes) + " bytes.",
                      FileProblem::kLineTooLong);
    }
    line += static_cast<char>(byte);
  }
}

void TextFile::Close() {
  source_.reset();
  // Drops the bytes fetched but not consumed, so BytesRead keeps its value: with 4096 fetched and
  // position_ at 100, 4096 - 3996 leaves 100.
  sourceBytes_ -= buffer_.size() - position_;
  buffer_.clear();
  position_ = 0;
  sourceAtEnd_ = true;
}

}  // namespace merrow::platform
