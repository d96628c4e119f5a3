#pragma once
// An in-process stand-in for the IPC services and a server behind them, for unit tests of
// the link clients and of everything that talks through them. The server serves read and
// write records against its own 64 KiB offset space and logs every exchange; each failure a
// client must handle can be injected.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ipc.h"

namespace merrow::platform {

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

class FakeIpc : public Ipc {
 public:
  static constexpr std::uint32_t kOffsetSpaceBytes = 0x10000;
  static constexpr std::uint32_t kGoneWindowError = 1400;  // invalid window handle

  FakeIpc();
  ~FakeIpc() override;

  // The server's window classes and state.
  WindowHandle AddWindow(const std::string& className);
  void RemoveWindow(const std::string& className);  // the server is gone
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

  // Failure injection.
  bool failRegisterMessage = false;
  bool failAddAtom = false;
  bool failCreateMapping = false;
  bool mappingAlreadyExists = false;
  bool failMapView = false;
  int sendFailures = 0;                   // the next this many sends fail...
  std::uint32_t sendFailureError = 1460;  // ...with this last error (0: a time-out)
  std::uintptr_t replyValue = 1;          // the reply of a served request
  bool serveWhenReplyIsNot1 = false;      // fill the rooms even when replying other than 1
  // Called before every served request, with the exchange about to be served; lets a test
  // change the server state in the middle of a sequence.
  std::function<void(FakeExchange&)> beforeServe;

  // What happened.
  const std::vector<FakeExchange>& exchanges() const { return exchanges_; }
  void ClearExchanges() { exchanges_.clear(); }
  std::uint32_t sendAttempts() const { return sendAttempts_; }
  std::uint64_t sleptMs() const { return sleptMs_; }
  std::size_t liveAtoms() const { return atoms_.size(); }
  std::size_t liveMappings() const;
  std::size_t liveViews() const { return views_.size(); }
  std::uint32_t processId = 0x1A4;

  WindowHandle FindWindowByClass(const char* className) override;
  std::uint32_t RegisterMessage(const char* name) override;
  Atom AddAtom(const char* name) override;
  void DeleteAtom(Atom atom) override;
  CreatedMapping CreateMapping(const char* name, std::uint32_t sizeBytes) override;
  void* MapView(MappingHandle mapping) override;
  void UnmapView(void* view) override;
  void CloseMapping(MappingHandle mapping) override;
  bool SendMessageTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam, std::uint32_t timeoutMs,
                          std::uintptr_t& reply) override;
  std::uint32_t LastError() override { return lastError_; }
  void Sleep(std::uint32_t ms) override { sleptMs_ += ms; }
  std::uint32_t ProcessId() override { return processId; }

 private:
  struct Mapping {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  bool Serve(Mapping& mapping, FakeExchange& exchange);

  std::vector<std::uint8_t> space_;
  std::map<std::string, WindowHandle> windows_;
  WindowHandle nextWindow_ = 0x10010;
  std::map<Atom, std::string> atoms_;
  Atom nextAtom_ = 0xC001;
  std::map<MappingHandle, std::unique_ptr<Mapping>> mappings_;
  MappingHandle nextMapping_ = 0x100;
  std::map<void*, MappingHandle> views_;
  std::vector<FakeExchange> exchanges_;
  std::uint32_t sendAttempts_ = 0;
  std::uint64_t sleptMs_ = 0;
  std::uint32_t lastError_ = 0;
};

}  // namespace merrow::platform
