#pragma once
// The link's server in process, for unit tests of the link clients and of everything that
// talks through them: the fake IPC services with a server behind their windows that serves
// requests of the link's message against its own 64 KiB offset space, checked as fsim checks
// them, and logs every exchange.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/fake/fake_ipc.h"
#include "platform/ipc_server.h"

namespace merrow::link {

struct FakeRecord {
  std::uint32_t kind = 0;  // 1 read, 2 write
  std::uint32_t offset = 0;
  std::uint32_t sizeBytes = 0;
  std::vector<std::uint8_t> data;  // the bytes written (writes only)
};

struct FakeExchange {
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::uint32_t timeoutMs = 0;
  std::string mappingName;
  std::vector<FakeRecord> records;
};

class FakeLinkServer : public platform::FakeIpc {
 public:
  static constexpr std::uint32_t kOffsetSpaceBytes = 0x10000;

  FakeLinkServer();

  // The server's state.
  void Poke(std::uint32_t offset, const void* data, std::uint32_t sizeBytes);
  void Peek(std::uint32_t offset, void* data, std::uint32_t sizeBytes) const;
  template <typename T>
  void PokeValue(std::uint32_t offset, T value) {
    Poke(offset, &value, sizeof value);
  }
  template <typename T>
  T PeekValue(std::uint32_t offset) const {
    T value{};
    Peek(offset, &value, sizeof value);
    return value;
  }
  void PokeText(std::uint32_t offset, const std::string& text);  // followed by one 0 byte

  std::uintptr_t replyValue = 1;      // the reply of a well-formed request
  bool serveWhenReplyIsNot1 = false;  // fill the rooms even when replying other than 1
  // Called before every request of the link's message to a mapping that exists, with the
  // exchange about to be served; lets a test change the server state in the middle of a
  // sequence.
  std::function<void(FakeExchange&)> beforeServe;
  // Called after serving a request, with the client's mapping: lets a test play a server that
  // changes the records it answers.
  std::function<void(std::span<std::uint8_t>)> afterServe;

  const std::vector<FakeExchange>& exchanges() const { return exchanges_; }
  void ClearExchanges() { exchanges_.clear(); }

 private:
  std::uintptr_t Answer(const platform::IpcRequest& request);

  std::vector<std::uint8_t> space_;
  std::uint32_t messageId_ = 0;
  std::vector<FakeExchange> exchanges_;
};

}  // namespace merrow::link
