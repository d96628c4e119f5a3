#include "companion/lines_past_mark.h"

#include <utility>

namespace merrow::companion {

bool LinesPastMark::StartsWithMark() {
  LookAtStart();
  return startsWithMark_;
}

bool LinesPastMark::AtEnd() {
  LookAtStart();
  return !firstLine_ && file_.AtEnd();
}

std::string LinesPastMark::ReadLine() {
  LookAtStart();
  if (firstLine_) {
    std::string line = std::move(*firstLine_);
    firstLine_.reset();
    return line;
  }
  return file_.ReadLine();
}

void LinesPastMark::LookAtStart() {
  if (startSeen_) return;
  startSeen_ = true;
  if (file_.AtEnd()) return;
  std::string line = file_.ReadLine();
  if (line.starts_with(kUtf8ByteOrderMark)) {
    startsWithMark_ = true;
    line.erase(0, kUtf8ByteOrderMark.size());
    // The line reader cannot tell the mark alone from the mark and one line end; the mark
    // alone is what an editor writes for an empty file.
    if (line.empty() && file_.AtEnd()) return;
  }
  firstLine_ = std::move(line);
}

}  // namespace merrow::companion
