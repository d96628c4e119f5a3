/*
 * Plays the server's side of the link in memory: a request arrives through Answer, which finds the
 * mapping by the atom's name, checks the records, serves them against space_ and logs the
 * exchange. It works on a copy of the mapping and writes that copy back at the end, so changes
 * made by afterServe reach the client. Poke and Peek act on the same space_ that the records read
 * and write.
 */
#include "link/fake/fake_link_server.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "link/protocol.h"
#include "link/request_check.h"

namespace merrow::link {

FakeLinkServer::FakeLinkServer()
    : platform::FakeIpc([this](const platform::IpcRequest& request) { return Answer(request); }),
      space_(kOffsetSpaceBytes, 0),
      messageId_(MessageId(kMessageName)) {}

// Only the length is cut at the end of the space: 4 bytes at 0xFFFF store one. The offset itself
// must not lie beyond the space.
void FakeLinkServer::Poke(std::uint32_t offset, const void* data, std::uint32_t sizeBytes) {
  std::memcpy(space_.data() + offset, data,
              std::min<std::size_t>(sizeBytes, space_.size() - offset));
}

void FakeLinkServer::Peek(std::uint32_t offset, void* data, std::uint32_t sizeBytes) const {
  std::memcpy(data, space_.data() + offset,
              std::min<std::size_t>(sizeBytes, space_.size() - offset));
}

void FakeLinkServer::PokeText(std::uint32_t offset, const std::string& text) {
  Poke(offset, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
}

std::uintptr_t FakeLinkServer::Answer(const platform::IpcRequest& request) {
  FakeExchange exchange;
  exchange.message = request.message;
  exchange.wParam = request.wParam;
  exchange.timeoutMs = sendTimeoutMs();
  exchange.mappingName = request.atomName;
  const std::unique_ptr<platform::MappedRegion> region =
      request.message == messageId_ ? OpenMapping(request.atomName) : nullptr;
  // Another message or an unknown mapping is logged without records and answered 0.
  if (region == nullptr) {
    exchanges_.push_back(std::move(exchange));
    return 0;
  }
  if (beforeServe) beforeServe(exchange);

  std::vector<std::uint8_t> copy(region->size());
  region->CopyOut(0, copy);
  const std::span<std::uint8_t> mapping(copy);
  const CheckedRequest checked = CheckRequest(mapping, kOffsetSpaceBytes);
  // Logged before anything is served, so a malformed request still shows the records that were
  // accepted.
  for (const Record& record : checked.records) {
    FakeRecord& logged = exchange.records.emplace_back();
    logged.kind = record.kind;
    logged.offset = record.offset;
    logged.sizeBytes = record.sizeBytes;
    if (record.kind == kWriteKind) {
      const auto data = mapping.subspan(record.dataPosition, record.sizeBytes);
      logged.data.assign(data.begin(), data.end());
    }
  }
  const bool fillRooms = replyValue == 1 || serveWhenReplyIsNot1;
  if (checked.wellFormed && fillRooms) {
    // Served in order, so a read sees what an earlier write in the same request stored.
    for (const Record& record : checked.records) {
      if (record.sizeBytes == 0) continue;
      std::uint8_t* data = mapping.data() + record.dataPosition;
      if (record.kind == kReadKind) {
        std::memcpy(data, space_.data() + record.offset, record.sizeBytes);
      } else {
        std::memcpy(space_.data() + record.offset, data, record.sizeBytes);
      }
    }
  }
  exchanges_.push_back(std::move(exchange));
  if (afterServe) afterServe(mapping);
  region->CopyIn(0, copy);
  return checked.wellFormed ? replyValue : 0;
}

}  // namespace merrow::link
