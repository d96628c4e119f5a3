/*
 * Sends each read or write as an exchange of its own: Exchange lays one record in the view and
 * LinkProcess delivers it at once, trying again when a send fails. No explicit open is needed,
 * since both go through LinkOpen first. LinkOpen in turn uses LinkRead and LinkWrite for its
 * handshake, and openLatch_ keeps that circle from closing. Failures after the atom step release
 * the handles and clear the latch, so a later call starts the open afresh.
 */
#include "link/mod_fsuipc.h"

#include <cstring>

#include "link/answers.h"
#include "link/protocol.h"

namespace merrow::link {

namespace {
constexpr std::uint32_t kServerVersionOffset = 0x3304;
constexpr std::uint32_t kSimulatorVersionOffset = 0x3308;
constexpr std::uint32_t kLibraryVersionOffset = 0x330A;
constexpr std::uint32_t kSimulatorSignature = 0xFADE;
}  // namespace

void modFSUIPC::CloseAndUnlatch() {
  LinkClose();
  openLatch_ = false;
}

bool modFSUIPC::FailOpen(LinkResult failureCode, LinkResult& code) {
  CloseAndUnlatch();
  code = failureCode;
  return false;
}

bool modFSUIPC::LinkOpen(LinkResult& code) {
  // Returns without setting code or looking at the view, which is why the callers test the view
  // themselves.
  if (openLatch_) return true;
  serverVersion_ = 0;
  simulatorVersion_ = 0;
  int passes = 0;
  if (link_.view != nullptr) {
    code = LinkResult::kAlreadyOpen;
    return false;
  }
  // Remembered for the version check below, where it decides which code a failed handshake
  // reports.
  bool foundUnderSimulatorClass = false;
  link_.serverWindow = ipc_.FindWindowByClass(kUipcMainClass);
  if (link_.serverWindow == 0) {
    link_.serverWindow = ipc_.FindWindowByClass(kFs98MainClass);
    foundUnderSimulatorClass = true;
  }
  if (link_.serverWindow == 0) {
    code = LinkResult::kNoServer;
    return false;
  }
  link_.messageId = ipc_.RegisterMessage(kMessageName);
  if (link_.messageId == 0) {
    code = LinkResult::kRegisterMessageFailed;
    return false;
  }
  const MappingNameText name = MappingName(kMessageName, ipc_.ProcessId(), connection_);
  switch (link_.CreateSharedView(ipc_, name.c_str(), kMappingBytes)) {
    case LinkHandles::ViewFailure::kAtom:
      return FailOpen(LinkResult::kAtomFailed, code);
    case LinkHandles::ViewFailure::kMapping:
      return FailOpen(LinkResult::kMappingFailed, code);
    case LinkHandles::ViewFailure::kView:
      return FailOpen(LinkResult::kViewFailed, code);
    case LinkHandles::ViewFailure::kNone:
      break;
  }

  // Repeats until both versions are non-zero or the passes run out; the checks after the loop
  // judge whatever was read.
  while (passes < kHandshakePasses && (serverVersion_ == 0 || simulatorVersion_ == 0)) {
    ++passes;
    // Has to be set before the reads: otherwise each would run LinkOpen again, find the view
    // already there and fail with kAlreadyOpen.
    openLatch_ = true;
    LinkResult stepCode = LinkResult::kOk;
    if (!LinkRead(kServerVersionOffset, 4, &serverVersion_, stepCode)) {
      return FailOpen(stepCode, code);
    }
    if (!LinkRead(kSimulatorVersionOffset, 4, &simulatorVersion_, stepCode)) {
      return FailOpen(stepCode, code);
    }
    // A failed write of the library version ends the open on the first pass only.
    if (!LinkWrite(kLibraryVersionOffset, 2, &libraryVersion_, stepCode) && passes == 1) {
      return FailOpen(stepCode, code);
    }
    ipc_.Sleep(kHandshakePauseMs);
  }

  // The server version is compared signed, so one with its top bit set counts as too low. The
  // simulator version must have 0xFADE in its upper half: 0xFADE0008 passes, and the mask below
  // leaves 8.
  if (static_cast<std::int32_t>(serverVersion_) < kLowestServerVersion ||
      (simulatorVersion_ >> 16) != kSimulatorSignature) {
    return FailOpen(
        foundUnderSimulatorClass ? LinkResult::kNoSimulatorOnServer : LinkResult::kWrongServer,
        code);
  }
  simulatorVersion_ &= 0xFFFF;
  // A requested version of 0 accepts any simulator.
  if (requestedSimulatorVersion_ != 0 && requestedSimulatorVersion_ != simulatorVersion_) {
    return FailOpen(LinkResult::kWrongSimulatorVersion, code);
  }
  code = LinkResult::kOk;
  return true;
}

bool modFSUIPC::Exchange(std::uint32_t kind, std::uint32_t offset, std::uint32_t sizeBytes,
                         void* destination, const void* source, LinkResult& code) {
  if (!LinkOpen(code)) return false;
  if (link_.view == nullptr) {
    code = LinkResult::kNotOpen;
    return false;
  }
  const std::uint32_t headerBytes = kind == kReadKind ? kReadHeaderBytes : kWriteHeaderBytes;
  const auto queued = static_cast<std::uint64_t>(link_.next - link_.view);
  if (queued + kTerminatorBytes + headerBytes + sizeBytes > kCapacityBytes) {
    code = LinkResult::kNoRoom;
    return false;
  }
  // LinkProcess rewinds next even when a send fails but leaves the table alone, so the
  // destinations of the lost exchange are dropped here.
  if (link_.next == link_.view) destinations_.Clear();
  if (kind == kReadKind) {
    // One record per exchange: the table always has room.
    const std::uint32_t field = destinations_.Add(destination, sizeBytes).value_or(0);
    link_.next = PutReadHeader(link_.next, offset, sizeBytes, field);
    // If the server replies 1 without filling the room, the caller gets zeros and not bytes left
    // by an earlier exchange.
    if (sizeBytes != 0) std::memset(link_.next, 0, sizeBytes);
  } else {
    link_.next = PutWriteHeader(link_.next, offset, sizeBytes);
    if (sizeBytes != 0) std::memcpy(link_.next, source, sizeBytes);
  }
  link_.next += sizeBytes;
  if (!LinkProcess(code)) return false;
  code = LinkResult::kOk;
  return true;
}

bool modFSUIPC::LinkRead(std::uint32_t offset, std::uint32_t sizeBytes, void* destination,
                         LinkResult& code) {
  return Exchange(kReadKind, offset, sizeBytes, destination, nullptr, code);
}

bool modFSUIPC::LinkWrite(std::uint32_t offset, std::uint32_t sizeBytes, const void* source,
                          LinkResult& code) {
  return Exchange(kWriteKind, offset, sizeBytes, nullptr, source, code);
}

bool modFSUIPC::LinkProcess(LinkResult& code) {
  if (!LinkOpen(code)) return false;
  if (link_.view == nullptr) {
    code = LinkResult::kNotOpen;
    return false;
  }
  if (link_.next == link_.view) {
    code = LinkResult::kNothingQueued;
    return false;
  }
  PutTerminator(link_.next);
  // Rewound before sending, so a request whose sends all fail is dropped, and calling LinkProcess
  // again gives kNothingQueued.
  link_.next = link_.view;

  // The atom travels widened with its sign, as this client always sent it.
  const auto wParam = static_cast<std::uintptr_t>(
      static_cast<std::intptr_t>(static_cast<std::int16_t>(link_.atom)));
  std::uintptr_t reply = 0;
  // In a 32-bit build the atom 0xC001 goes out as 0xFFFFC001.
  bool sent = ipc_.SendMessageTimeout(link_.serverWindow, link_.messageId, wParam, 0,
                                      kSendTimeoutMs, reply);
  for (int retry = 0; !sent && retry < kSendRetries; ++retry) {
    ipc_.Sleep(kRetryPauseMs);
    sent = ipc_.SendMessageTimeout(link_.serverWindow, link_.messageId, wParam, 0, kSendTimeoutMs,
                                   reply);
  }
  if (!sent) {
    // Without a system error the failure counts as a timeout.
    code = ipc_.LastError() != 0 ? LinkResult::kSendFailed : LinkResult::kTimedOut;
    return false;
  }
  // Checked before any copying, so the caller's destination stays untouched unless the reply is 1.
  if (reply != 1) {
    code = LinkResult::kBadData;
    return false;
  }
  const AnswerEnd end = CopyAnswers(link_.view, kMappingBytes, destinations_);
  link_.next = link_.view;
  if (end == AnswerEnd::kNotAsked || end == AnswerEnd::kOverrun) {
    // The server answered what was never asked: no data came back.
    code = LinkResult::kBadData;
    return false;
  }
  if (end != AnswerEnd::kComplete) return false;
  code = LinkResult::kOk;
  return true;
}

// Leaves the latch as it is: if it was set, later reads and writes report kNotOpen and do not
// reopen the link.
void modFSUIPC::LinkClose() {
  link_.Release(ipc_);
}

void modFSUIPC::LinkReset() {
  CloseAndUnlatch();
  // The next open then builds a different mapping name, whereas LinkClose keeps the number.
  ++connection_;
}

}  // namespace merrow::link
