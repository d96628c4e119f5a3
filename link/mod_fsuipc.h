#pragma once
// modFSUIPC: the companion program's link to the simulator's interface module. It finds the
// server window itself, checks the server's version once, keeps numbered result codes with
// their texts, guards the view's capacity, retries a failed message and serves every single
// read or write at once. One instance holds the process's one link.
//
// Inputs: the IPC services. Outputs: result codes (LinkResult, LinkErrorText) and the bytes read.

#include <cstdint>

#include "link/destination_table.h"
#include "link/link_handles.h"
#include "link/link_result.h"
#include "platform/ipc.h"

namespace merrow::link {

class modFSUIPC {
 public:
  static constexpr std::uint32_t kMappingBytes = 0x8000;
  static constexpr std::uint32_t kCapacityBytes = 0x7F00;
  static constexpr std::uint32_t kSendTimeoutMs = 2000;
  static constexpr int kSendRetries = 10;
  static constexpr std::uint32_t kRetryPauseMs = 100;
  static constexpr std::uint32_t kHandshakePauseMs = 100;
  static constexpr int kHandshakePasses = 5;
  static constexpr std::int32_t kLowestServerVersion = 0x19980005;
  static constexpr std::uint32_t kFirstConnection = 1;

  explicit modFSUIPC(platform::Ipc& ipc) : ipc_(ipc) {}
  modFSUIPC(const modFSUIPC&) = delete;
  modFSUIPC& operator=(const modFSUIPC&) = delete;

  bool LinkOpen(LinkResult& code);
  bool LinkRead(std::uint32_t offset, std::uint32_t sizeBytes, void* destination, LinkResult& code);
  bool LinkWrite(std::uint32_t offset, std::uint32_t sizeBytes, const void* source,
                 LinkResult& code);
  bool LinkProcess(LinkResult& code);
  void LinkClose();
  // Closes the link as a failed LinkOpen does and clears the open latch, so that the next
  // LinkOpen finds the server and runs the whole handshake again, under the next connection
  // number and so a new mapping name.
  void LinkReset();
  static const char* LinkErrorText(LinkResult code) { return link::LinkErrorText(code); }

  bool isOpen() const { return link_.view != nullptr; }
  std::uint32_t serverVersion() const { return serverVersion_; }
  std::uint32_t simulatorVersion() const { return simulatorVersion_; }

 private:
  bool FailOpen(LinkResult failureCode, LinkResult& code);
  void CloseAndUnlatch();
  // Queues one record (a read's zeroed room for the destination, or a write's data from the
  // source) and serves it at once.
  bool Exchange(std::uint32_t kind, std::uint32_t offset, std::uint32_t sizeBytes,
                void* destination, const void* source, LinkResult& code);

  platform::Ipc& ipc_;
  LinkHandles link_;
  std::uint32_t serverVersion_ = 0;
  std::uint32_t simulatorVersion_ = 0;
  std::uint16_t libraryVersion_ = 0;
  std::uint32_t requestedSimulatorVersion_ = 0;
  bool openLatch_ = false;
  std::uint32_t connection_ = kFirstConnection;
  DestinationTable destinations_;
};

}  // namespace merrow::link
