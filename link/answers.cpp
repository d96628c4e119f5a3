#include "link/answers.h"

#include <cstring>

namespace merrow::link {
namespace {

AnswerEnd AsAnswerEnd(WalkEnd end) {
  switch (end) {
    case WalkEnd::kTerminator:
      return AnswerEnd::kComplete;
    case WalkEnd::kUnknownKind:
      return AnswerEnd::kUnknownKind;
    case WalkEnd::kOverrun:
      break;
  }
  return AnswerEnd::kOverrun;
}

// One walk over the answer; copies only when told to. The copying walk checks again, as the
// view is shared with the server and may have changed since the first one.
AnswerEnd Walk(const std::uint8_t* view, std::size_t viewBytes,
               const DestinationTable& destinations, bool copy) {
  RecordWalker walker({view, viewBytes}, KindField::kLow16Bits);
  std::size_t reads = 0;
  while (const std::optional<Record> record = walker.Next()) {
    if (record->kind != kReadKind) continue;
    const DestinationTable::QueuedRead* queued = destinations.Queued(reads++);
    if (queued == nullptr || queued->field != record->destination ||
        record->sizeBytes > queued->sizeBytes) {
      return AnswerEnd::kNotAsked;
    }
    if (copy && queued->destination != nullptr && record->sizeBytes != 0) {
      std::memcpy(queued->destination, view + record->dataPosition, record->sizeBytes);
    }
  }
  return AsAnswerEnd(walker.end());
}

}  // namespace

AnswerEnd CopyAnswers(const std::uint8_t* view, std::size_t viewBytes,
                      const DestinationTable& destinations) {
  const AnswerEnd checked = Walk(view, viewBytes, destinations, false);
  // The reads in front of an unknown kind are copied, as the protocol has it.
  if (checked == AnswerEnd::kNotAsked || checked == AnswerEnd::kOverrun) return checked;
  return Walk(view, viewBytes, destinations, true);
}

}  // namespace merrow::link
