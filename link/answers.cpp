#include "link/answers.h"

#include <cstring>

namespace merrow::link {

WalkEnd CopyAnswers(const std::uint8_t* view, std::size_t viewBytes,
                    const DestinationTable& destinations) {
  RecordWalker walker({view, viewBytes}, KindField::kLow16Bits);
  while (const std::optional<Record> record = walker.Next()) {
    if (record->kind != kReadKind) continue;
    void* destination = destinations.Decode(record->destination);
    if (destination != nullptr && record->sizeBytes != 0) {
      std::memcpy(destination, view + record->dataPosition, record->sizeBytes);
    }
  }
  return walker.end();
}

}  // namespace merrow::link
