#include "link/batched_link.h"

#include <cstring>

#include "link/mapping_name.h"
#include "link/records.h"

namespace merrow::link {

void BatchedLink::LinkInit() {
  messageId_ = 0;
  serverWindow_ = 0;
  atom_ = 0;
  mapping_ = 0;
  view_ = nullptr;
  next_ = nullptr;
  mappingBytes_ = 0;
  connectionInUse_ = 0;
  timeoutMs_ = kDefaultTimeoutMs;
  destinations_.Clear();
}

bool BatchedLink::LinkOpen(platform::WindowHandle serverWindow, std::uint32_t mappingBytes,
                           std::uint32_t timeoutMs) {
  if (view_ != nullptr) return false;
  serverWindow_ = serverWindow;
  timeoutMs_ = timeoutMs;
  connectionInUse_ = connectionCounter_++;
  messageId_ = ipc_.RegisterMessage("FsasmLib:IPC");
  if (messageId_ == 0) return false;
  const std::string name = MappingName("FsasmLib:IPC", ipc_.ProcessId(), connectionInUse_);
  atom_ = ipc_.AddAtom(name.c_str());
  if (atom_ == 0) {
    LinkClose();
    return false;
  }
  const platform::CreatedMapping created = ipc_.CreateMapping(name.c_str(), mappingBytes);
  mapping_ = created.handle;
  if (mapping_ == 0 || created.alreadyExists) {
    LinkClose();
    return false;
  }
  view_ = static_cast<std::uint8_t*>(ipc_.MapView(mapping_));
  if (view_ == nullptr) {
    LinkClose();
    return false;
  }
  mappingBytes_ = mappingBytes;
  next_ = view_;
  destinations_.Clear();
  return true;
}

bool BatchedLink::LinkBegin() {
  if (view_ == nullptr) return false;
  next_ = view_;
  destinations_.Clear();
  return true;
}

// The caller keeps its batches small, but a record that would run past the view is refused
// rather than written over memory that is not ours.
bool BatchedLink::HasRoomFor(std::uint32_t headerBytes, std::uint32_t sizeBytes) const {
  const std::uint64_t queued = static_cast<std::uint64_t>(next_ - view_);
  return queued + headerBytes + sizeBytes + kTerminatorBytes <= mappingBytes_;
}

bool BatchedLink::LinkRead(std::uint32_t offset, std::uint32_t sizeBytes, void* destination) {
  if (view_ == nullptr) return false;
  if (!HasRoomFor(kReadHeaderBytes, sizeBytes)) return false;
  next_ = PutReadHeader(next_, offset, sizeBytes, destinations_.Encode(destination)) + sizeBytes;
  return true;
}

bool BatchedLink::LinkWrite(std::uint32_t offset, std::uint32_t sizeBytes, const void* source) {
  if (view_ == nullptr) return false;
  if (!HasRoomFor(kWriteHeaderBytes, sizeBytes)) return false;
  next_ = PutWriteHeader(next_, offset, sizeBytes);
  if (sizeBytes != 0) std::memcpy(next_, source, sizeBytes);
  next_ += sizeBytes;
  return true;
}

bool BatchedLink::LinkProcess() {
  if (view_ == nullptr) return false;
  PutTerminator(next_);
  std::uintptr_t reply = 0;
  if (!ipc_.SendMessageTimeout(serverWindow_, messageId_, atom_, 0, timeoutMs_, reply)) {
    return false;
  }
  // The answers are copied before the reply is looked at.
  const WalkEnd end = CopyAnswers(view_, mappingBytes_, destinations_);
  next_ = view_;
  destinations_.Clear();
  return end == WalkEnd::kTerminator && reply == 1;
}

void BatchedLink::LinkClose() {
  serverWindow_ = 0;
  messageId_ = 0;
  next_ = nullptr;
  if (atom_ != 0) {
    ipc_.DeleteAtom(atom_);
    atom_ = 0;
  }
  if (view_ != nullptr) {
    ipc_.UnmapView(view_);
    view_ = nullptr;
  }
  if (mapping_ != 0) {
    ipc_.CloseMapping(mapping_);
    mapping_ = 0;
  }
  mappingBytes_ = 0;
}

}  // namespace merrow::link
