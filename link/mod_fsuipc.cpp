#include "link/mod_fsuipc.h"

#include <cstring>

#include "link/mapping_name.h"
#include "link/records.h"

namespace merrow::link {

namespace {
constexpr const char* kMessageName = "FSASMLIB:IPC";
constexpr const char* kPreferredClass = "UIPCMAIN";
constexpr const char* kSimulatorClass = "FS98MAIN";
constexpr std::uint32_t kServerVersionOffset = 0x3304;
constexpr std::uint32_t kSimulatorVersionOffset = 0x3308;
constexpr std::uint32_t kLibraryVersionOffset = 0x330A;
constexpr std::uint32_t kSimulatorSignature = 0xFADE;
constexpr std::uint32_t kConnection = 1;
}  // namespace

bool modFSUIPC::FailOpen(std::int32_t failureCode, std::int32_t& code) {
  LinkClose();
  openLatch_ = false;
  code = failureCode;
  return false;
}

bool modFSUIPC::LinkOpen(std::int32_t& code) {
  if (openLatch_) return true;
  serverVersion_ = 0;
  simulatorVersion_ = 0;
  int passes = 0;
  if (view_ != nullptr) {
    code = 1;
    return false;
  }
  bool foundUnderSimulatorClass = false;
  serverWindow_ = ipc_.FindWindowByClass(kPreferredClass);
  if (serverWindow_ == 0) {
    serverWindow_ = ipc_.FindWindowByClass(kSimulatorClass);
    foundUnderSimulatorClass = true;
  }
  if (serverWindow_ == 0) {
    code = 2;
    return false;
  }
  messageId_ = ipc_.RegisterMessage(kMessageName);
  if (messageId_ == 0) {
    code = 3;
    return false;
  }
  const std::string name = MappingName("FSASMLIB:IPC", ipc_.ProcessId(), kConnection);
  atom_ = ipc_.AddAtom(name.c_str());
  if (atom_ == 0) return FailOpen(4, code);
  const platform::CreatedMapping created = ipc_.CreateMapping(name.c_str(), kMappingBytes);
  mapping_ = created.handle;
  if (mapping_ == 0 || created.alreadyExists) return FailOpen(5, code);
  view_ = static_cast<std::uint8_t*>(ipc_.MapView(mapping_));
  if (view_ == nullptr) return FailOpen(6, code);
  next_ = view_;

  while (passes < kHandshakePasses && (serverVersion_ == 0 || simulatorVersion_ == 0)) {
    ++passes;
    openLatch_ = true;
    std::int32_t stepCode = 0;
    if (!LinkRead(kServerVersionOffset, 4, &serverVersion_, stepCode)) {
      return FailOpen(stepCode, code);
    }
    if (!LinkRead(kSimulatorVersionOffset, 4, &simulatorVersion_, stepCode)) {
      return FailOpen(stepCode, code);
    }
    if (!LinkWrite(kLibraryVersionOffset, 2, &libraryVersion_, stepCode) && passes == 1) {
      return FailOpen(stepCode, code);
    }
    ipc_.Sleep(kHandshakePauseMs);
  }

  if (static_cast<std::int32_t>(serverVersion_) < kLowestServerVersion ||
      (simulatorVersion_ >> 16) != kSimulatorSignature) {
    return FailOpen(foundUnderSimulatorClass ? 14 : 7, code);
  }
  simulatorVersion_ &= 0xFFFF;
  if (requestedSimulatorVersion_ != 0 && requestedSimulatorVersion_ != simulatorVersion_) {
    return FailOpen(8, code);
  }
  code = 0;
  return true;
}

bool modFSUIPC::HasRoomFor(std::uint32_t headerBytes, std::uint32_t sizeBytes) const {
  const std::uint64_t queued = static_cast<std::uint64_t>(next_ - view_);
  return queued + kTerminatorBytes + headerBytes + sizeBytes <= kCapacityBytes;
}

bool modFSUIPC::LinkRead(std::uint32_t offset, std::uint32_t sizeBytes, void* destination,
                         std::int32_t& code) {
  if (!LinkOpen(code)) return false;
  if (view_ == nullptr) {
    code = 9;
    return false;
  }
  if (!HasRoomFor(kReadHeaderBytes, sizeBytes)) {
    code = 15;
    return false;
  }
  if (next_ == view_) destinations_.Clear();
  next_ = PutReadHeader(next_, offset, sizeBytes, destinations_.Encode(destination));
  if (sizeBytes != 0) std::memset(next_, 0, sizeBytes);
  next_ += sizeBytes;
  if (!LinkProcess(code)) return false;
  code = 0;
  return true;
}

bool modFSUIPC::LinkWrite(std::uint32_t offset, std::uint32_t sizeBytes, const void* source,
                          std::int32_t& code) {
  if (!LinkOpen(code)) return false;
  if (view_ == nullptr) {
    code = 9;
    return false;
  }
  if (!HasRoomFor(kWriteHeaderBytes, sizeBytes)) {
    code = 15;
    return false;
  }
  if (next_ == view_) destinations_.Clear();
  next_ = PutWriteHeader(next_, offset, sizeBytes);
  if (sizeBytes != 0) std::memcpy(next_, source, sizeBytes);
  next_ += sizeBytes;
  if (!LinkProcess(code)) return false;
  code = 0;
  return true;
}

bool modFSUIPC::LinkProcess(std::int32_t& code) {
  if (!LinkOpen(code)) return false;
  if (view_ == nullptr) {
    code = 9;
    return false;
  }
  if (next_ == view_) {
    code = 10;
    return false;
  }
  PutTerminator(next_);
  next_ = view_;

  // The atom travels widened with its sign, as this client always sent it.
  const auto wParam =
      static_cast<std::uintptr_t>(static_cast<std::intptr_t>(static_cast<std::int16_t>(atom_)));
  std::uintptr_t reply = 0;
  bool sent = ipc_.SendMessageTimeout(serverWindow_, messageId_, wParam, 0, kSendTimeoutMs, reply);
  for (int retry = 0; !sent && retry < kSendRetries; ++retry) {
    ipc_.Sleep(kRetryPauseMs);
    sent = ipc_.SendMessageTimeout(serverWindow_, messageId_, wParam, 0, kSendTimeoutMs, reply);
  }
  if (!sent) {
    code = ipc_.LastError() != 0 ? 12 : 11;
    return false;
  }
  if (reply != 1) {
    code = 13;
    return false;
  }
  const WalkEnd end = CopyAnswers(view_, kMappingBytes, destinations_);
  next_ = view_;
  if (end != WalkEnd::kTerminator) return false;
  code = 0;
  return true;
}

void modFSUIPC::LinkClose() {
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
}

const char* modFSUIPC::LinkErrorText(std::int32_t code) {
  static constexpr const char* kTexts[] = {
      "",
      "Attempt to Open when already Open",
      "Cannot link to FSUIPC or WideClient",
      "Failed to Register common message with Windows",
      "Failed to create Atom for mapping filename",
      "Failed to create a file mapping object",
      "Failed to open a view to the file map",
      "Incorrect version of FSUIPC, or not FSUIPC",
      "Sim is not version requested",
      "Call cannot execute, link not Open",
      "Call cannot execute: no requests accumulated",
      "IPC timed out all retries",
      "IPC sendmessage failed all retries",
      "IPC request contains bad data",
      "Maybe running on WideClient, but FS not running on Server, or wrong FSUIPC",
      "Read or Write request cannot be added, memory for Process is full",
  };
  constexpr std::int32_t kCount = static_cast<std::int32_t>(sizeof(kTexts) / sizeof(kTexts[0]));
  return code >= 0 && code < kCount ? kTexts[code] : "Unknown error";
}

}  // namespace merrow::link
