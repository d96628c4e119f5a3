#pragma once
// The fuel gauge's lean client of the link protocol: handed the server window, no version
// check, no result codes; reads and writes queue and LinkProcess serves the batch with one
// message. One instance holds the module's one link; LinkInit must run before first use.
//
// Inputs: the IPC services and a server window. Outputs: true/false and the bytes read.

#include <cstdint>

#include "link/destination_table.h"
#include "link/link_handles.h"
#include "platform/ipc.h"

namespace merrow::link {

class BatchedLink {
 public:
  static constexpr std::uint32_t kDefaultTimeoutMs = 2000;

  explicit BatchedLink(platform::Ipc& ipc) : ipc_(ipc) {}
  BatchedLink(const BatchedLink&) = delete;
  BatchedLink& operator=(const BatchedLink&) = delete;

  void LinkInit();
  bool LinkOpen(platform::WindowHandle serverWindow, std::uint32_t mappingBytes,
                std::uint32_t timeoutMs);
  bool LinkBegin();
  bool LinkRead(std::uint32_t offset, std::uint32_t sizeBytes, void* destination);
  bool LinkWrite(std::uint32_t offset, std::uint32_t sizeBytes, const void* source);
  bool LinkProcess();
  void LinkClose();

  bool isOpen() const { return link_.view != nullptr; }
  std::uint32_t connectionInUse() const { return connectionInUse_; }

 private:
  bool HasRoomFor(std::uint32_t headerBytes, std::uint32_t sizeBytes) const;

  platform::Ipc& ipc_;
  LinkHandles link_;
  std::uint32_t mappingBytes_ = 0;
  std::uint32_t timeoutMs_ = kDefaultTimeoutMs;
  std::uint32_t connectionInUse_ = 0;
  std::uint32_t connectionCounter_ = 0;
  DestinationTable destinations_;
};

}  // namespace merrow::link
