/*
 * Queues reads and writes as records in a shared memory view and hands the whole batch to the
 * server window in one message. LinkRead and LinkWrite lay their records at link_.next;
 * LinkProcess ends the batch, sends it and copies the answers to the queued destinations. The
 * write position and the destination table have to move together: both go back to the start at
 * LinkBegin and after a delivered message, and a failed send leaves both as they were.
 */
#include "link/batched_link.h"

#include <cstring>

#include "link/answers.h"
#include "link/protocol.h"

namespace merrow::link {

// Forgets the handles without giving them back, so an open link has to go through LinkClose first.
// The connection counter runs on.
void BatchedLink::LinkInit() {
  link_ = LinkHandles{};
  mappingBytes_ = 0;
  connectionInUse_ = 0;
  timeoutMs_ = kDefaultTimeoutMs;
  destinations_.Clear();
}

bool BatchedLink::LinkOpen(platform::WindowHandle serverWindow, std::uint32_t mappingBytes,
                           std::uint32_t timeoutMs) {
  if (link_.view != nullptr) return false;
  link_.serverWindow = serverWindow;
  timeoutMs_ = timeoutMs;
  // Taken before any step that can fail, so a failed open uses up its number and the next open
  // gets another mapping name.
  connectionInUse_ = connectionCounter_++;
  link_.messageId = ipc_.RegisterMessage(kBatchedMessageName);
  if (link_.messageId == 0) return false;
  const MappingNameText name = MappingName(kBatchedMessageName, ipc_.ProcessId(), connectionInUse_);
  if (link_.CreateSharedView(ipc_, name.c_str(), mappingBytes) != LinkHandles::ViewFailure::kNone) {
    LinkClose();
    return false;
  }
  mappingBytes_ = mappingBytes;
  destinations_.Clear();
  return true;
}

bool BatchedLink::LinkBegin() {
  if (link_.view == nullptr) return false;
  link_.next = link_.view;
  destinations_.Clear();
  return true;
}

// The caller keeps its batches small, but a record that would run past the view is refused
// rather than written over memory that is not ours.
bool BatchedLink::HasRoomFor(std::uint32_t headerBytes, std::uint32_t sizeBytes) const {
  // Summed in 64 bits, so a huge sizeBytes cannot wrap round to a small total that fits.
  const auto queued = static_cast<std::uint64_t>(link_.next - link_.view);
  return queued + headerBytes + sizeBytes + kTerminatorBytes <= mappingBytes_;
}

bool BatchedLink::LinkRead(std::uint32_t offset, std::uint32_t sizeBytes, void* destination) {
  if (link_.view == nullptr) return false;
  if (!HasRoomFor(kReadHeaderBytes, sizeBytes)) return false;
  // Added before the header is laid, so a full table leaves the view unchanged.
  const std::optional<std::uint32_t> field = destinations_.Add(destination, sizeBytes);
  if (!field) return false;
  link_.next = PutReadHeader(link_.next, offset, sizeBytes, *field) + sizeBytes;
  return true;
}

bool BatchedLink::LinkWrite(std::uint32_t offset, std::uint32_t sizeBytes, const void* source) {
  if (link_.view == nullptr) return false;
  if (!HasRoomFor(kWriteHeaderBytes, sizeBytes)) return false;
  link_.next = PutWriteHeader(link_.next, offset, sizeBytes);
  if (sizeBytes != 0) std::memcpy(link_.next, source, sizeBytes);
  link_.next += sizeBytes;
  return true;
}

bool BatchedLink::LinkProcess() {
  if (link_.view == nullptr) return false;
  // next does not move past the terminator, so a record queued after a failed send overwrites it.
  PutTerminator(link_.next);
  std::uintptr_t reply = 0;
  if (!ipc_.SendMessageTimeout(link_.serverWindow, link_.messageId, link_.atom, 0, timeoutMs_,
                               reply)) {
    return false;
  }
  // The answers are copied before the reply is looked at.
  const AnswerEnd end = CopyAnswers(link_.view, mappingBytes_, destinations_);
  link_.next = link_.view;
  destinations_.Clear();
  return end == AnswerEnd::kComplete && reply == 1;
}

void BatchedLink::LinkClose() {
  link_.Release(ipc_);
  mappingBytes_ = 0;
}

}  // namespace merrow::link
