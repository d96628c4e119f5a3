#pragma once
// The lines of a text file as if a UTF-8 byte-order mark at its start were not there: an
// editor that saves "UTF-8" puts the bytes EF BB BF in front of the first line. Nothing else
// changes: the lines stay Windows-1252 bytes, and a mark anywhere else is part of its line.

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace merrow::companion {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

class LinesPastMark {
 public:
  explicit LinesPastMark(platform::TextFile& file) : file_(file) {}

  // Whether the file starts with the mark. A file that holds the mark alone has no lines.
  bool StartsWithMark();
  bool AtEnd();
  // The next line, or "" at the end. Throws platform::FileError as the file does.
  std::string ReadLine();

 private:
  void LookAtStart();

  platform::TextFile& file_;
  bool startSeen_ = false;
  bool startsWithMark_ = false;
  std::optional<std::string> firstLine_;
};

}  // namespace merrow::companion
